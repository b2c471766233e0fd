// The bare-GL reference of the scene benchmark: the same sphere mesh, the same shaders (read from
// the staged engine folder, with the layer's plain sampling function), the same per-draw constants
// (world matrix and colour, one small uniform buffer each, rewritten by glBufferSubData before
// every draw) and the same passes and target formats as the engine's deferred and forward frames,
// on a GL context of its own; presented as the engine presents, "Main" (resolved first when it has
// samples) blitted upside down into the window, then swapped.
#pragma once
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>
#include <SDL.h>
#include <epoxy/gl.h>
#include "engine/api/Scene3D.hpp"
#include "engine/graphics/MeshGenerators.hpp"
#include "engine/graphics/SceneCamera.hpp"
#include "engine/graphics/SceneConstants.hpp"
#include "engine/platform/gpu/GLProgram.hpp"
#include "engine/platform/gpu/Gpu.hpp"

namespace scene_reference
{
	using namespace orx;

	// Rebuilds the engine's deferred and forward frames in plain GL, so that a benchmark can time
	// them without the engine's layer. ReadShader and Program turn shader files into linked
	// programs. Reference::init creates the context and builds the meshes, targets, samplers and
	// uniform buffers that later calls share. The data then flows through textures: the deferred
	// path goes from the G-buffer through light accumulation to the finalized image, while the
	// forward path shades straight into that image, and FXAA writes it to the main target in both.
	// init must succeed first, and the deferred path reads the lights last uploaded by setLights.
	// GL calls go to the current context, so makeCurrent comes first whenever another context has
	// been in use.
	inline std::string ReadShader(const std::string& name)
	{
		// The path is relative to the working directory, so the process must run from the staged
		// folder. A file that cannot be opened yields an empty string, with no error at this
		// point.
		std::ifstream file("engine/shaders/d3d11/" + name, std::ios::binary);
		std::stringstream text;
		text << file.rdbuf();
		return text.str();
	}

	// Compiled and linked with the engine's binding conventions (attributes by semantic, blocks and
	// samplers by trailing slot), so the same sources run unchanged.
	inline GLuint Program(const std::string& vs, const std::string& ps)
	{
		GLuint v = 0, f = 0;
		std::string log;
		// The || stops at the first stage that fails, so the message below is printed once, and 0
		// is the failure value that init tests for.
		if (!platform::gpu::CompileStage(GL_VERTEX_SHADER, ReadShader(vs + ".vs"), v, log)
			|| !platform::gpu::CompileStage(GL_FRAGMENT_SHADER, platform::gpu::WithSampling(ReadShader(ps + ".ps"), 0), f, log))
		{
			std::fprintf(stderr, "reference: %s/%s: %s\n", vs.c_str(), ps.c_str(), log.c_str());
			return 0;
		}
		const GLuint program = platform::gpu::LinkProgram(v, f, log);
		// A shader still attached to a program is only flagged for deletion and goes with that
		// program, so both can be released here whether or not the link succeeded.
		glDeleteShader(v);
		glDeleteShader(f);
		if (!program)
		{
			std::fprintf(stderr, "reference: link %s/%s: %s\n", vs.c_str(), ps.c_str(), log.c_str());
		}
		return program;
	}

	class Reference
	{
	public:
		// Each member is copied as raw bytes to the start of its uniform block, so its memory
		// layout must match what the shader reads.
		struct Draw
		{
			Mat4x4 world; // transposed, as uploaded
			Float4 color;
		};

		// The window is borrowed and must outlive this object. SDL makes the new context current,
		// which the GL calls below rely on. A false return can leave the object half built; the
		// destructor still deletes the context if there is one.
		bool init(SDL_Window* window, const int width, const int height, const int samples)
		{
			m_window = window;
			m_width = width;
			m_height = height;
			m_context = SDL_GL_CreateContext(window);
			if (!m_context)
			{
				return false;
			}
			// Zero marks a program that failed to build. All five are attempted before the test,
			// so one run reports each broken shader pair.
			m_forward = Program("MeshForward", "MeshForward");
			m_deferred = Program("MeshDeferred", "MeshDeferred");
			m_light = Program("LightAccumulation", "LightAccumulation");
			m_finalize = Program("ScreenQuad", "Finalize");
			m_fxaa = Program("ScreenQuad", "FXAA_Q20");
			if (!m_forward || !m_deferred || !m_light || !m_finalize || !m_fxaa)
			{
				return false;
			}
			const MeshObject sphere = createSphereMesh(1, 24, false);
			m_indexCount = static_cast<GLsizei>(sphere.indices.size());
			glGenVertexArrays(1, &m_meshVao);
			glBindVertexArray(m_meshVao);
			GLuint buffers[2];
			glGenBuffers(2, buffers);
			glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
			glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sphere.vertices.size() * sizeof(MeshVertex)),
				sphere.vertices.data(), GL_STATIC_DRAW);
			// The element buffer binding is stored in the bound vertex array, so this must happen
			// while m_meshVao is bound. frame then needs only that vertex array to find the
			// indices.
			glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
			glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(sphere.indices.size() * sizeof(uint32)),
				sphere.indices.data(), GL_STATIC_DRAW);
			// Location, float count and byte offset: three floats take 12 bytes, so the second
			// attribute starts at 12 and the third, of two floats, at 24.
			for (const auto& [location, size, offset] : { std::tuple{ 0, 3, 0 }, { 1, 3, 12 }, { 2, 2, 24 } })
			{
				glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
					reinterpret_cast<const void*>(static_cast<uintptr_t>(offset)));
				glEnableVertexAttribArray(location);
			}
			// Four vertices of x, y, u, v in triangle strip order, 16 bytes each. The corner (-1,
			// 1) carries (0, 0): with the upper-left clip origin set below, y = 1 lands on row 0
			// of a target, which is also where v = 0 samples, so passes do not flip the image.
			static const float Quad[] = { -1, 1, 0, 0, 1, 1, 1, 0, -1, -1, 0, 1, 1, -1, 1, 1 };
			glGenVertexArrays(1, &m_quadVao);
			glBindVertexArray(m_quadVao);
			GLuint quad = 0;
			glGenBuffers(1, &quad);
			glBindBuffer(GL_ARRAY_BUFFER, quad);
			glBufferData(GL_ARRAY_BUFFER, sizeof Quad, Quad, GL_STATIC_DRAW);
			glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 16, nullptr);
			glEnableVertexAttribArray(0);
			glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 16, reinterpret_cast<const void*>(8));
			glEnableVertexAttribArray(2);

			// Targets as the engine makes them: the main one at the engine's sample count.
			m_main = Target(GL_RGBA8, samples);
			m_albedo = Target(GL_RGBA8);
			m_depthTarget = Target(GL_R32F);
			m_normal = Target(GL_RGB10_A2);
			m_lightTarget = Target(GL_RGBA16F);
			m_finalized = Target(GL_RGBA16F);
			m_depth = Target(GL_DEPTH24_STENCIL8);
			// The order of the colours fixes the attachment numbers 0, 1 and 2, which the clears
			// in frame use. m_depth is shared with m_finalizedFbo.
			m_gbuffer = Framebuffer({ m_albedo, m_depthTarget, m_normal }, m_depth);
			m_lightFbo = Framebuffer({ m_lightTarget }, 0);
			m_finalizedFbo = Framebuffer({ m_finalized }, m_depth);
			m_mainFbo = Framebuffer({ m_main }, 0);
			if (samples > 1)
			{
				m_resolve = Target(GL_RGBA8);
				m_resolveFbo = Framebuffer({ m_resolve }, 0);
			}
			SDL_GL_SetSwapInterval(1);

			// A sampler object overrides the filter and wrap settings of the texture on its unit,
			// so the targets need none of their own.
			glGenSamplers(1, &m_point);
			glSamplerParameteri(m_point, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
			glSamplerParameteri(m_point, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
			glGenSamplers(1, &m_linear);
			glSamplerParameteri(m_linear, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
			glSamplerParameteri(m_linear, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
			for (const GLuint s : { m_point, m_linear })
			{
				// Clamping keeps reads just past one edge from wrapping round to the opposite
				// edge.
				glSamplerParameteri(s, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
				glSamplerParameteri(s, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
			}
			// Several buffers share a binding point, and the last one created stays bound there,
			// so frame rebinds points 0 and PixelBlockBase before the passes that use them.
			// m_world and m_color have their points to themselves and stay bound from here on.
			m_camera = Uniform(sizeof(CameraConstants), 0);
			m_world = Uniform(sizeof(WorldConstants), 1);
			m_eyeFog = Uniform(sizeof(EyeFogConstants), platform::gpu::PixelBlockBase + 0);
			m_color = Uniform(sizeof(DrawColorConstants), platform::gpu::PixelBlockBase + 1);
			m_lightCamera = Uniform(sizeof(LightCameraConstants), 0);
			m_lights = Uniform(sizeof(LightBlock), platform::gpu::PixelBlockBase + 0);
			m_finalizeBlock = Uniform(sizeof(FinalizeConstants), platform::gpu::PixelBlockBase + 0);
			m_fxaaBlock = Uniform(sizeof(FXAAConstants), platform::gpu::PixelBlockBase + 0);
			// This state is set once and frame relies on it: targets hold their top row first,
			// which is why present flips, and clip depth runs from 0 to 1.
			glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
			glFrontFace(GL_CW);
			glCullFace(GL_BACK);
			// GL keeps an error until it is asked for, so this one check also catches earlier
			// failures, such as a sample count the driver rejects.
			return glGetError() == GL_NO_ERROR;
		}

		void makeCurrent() const
		{
			SDL_GL_MakeCurrent(m_window, m_context);
		}

		// Textures, buffers and programs are not deleted one by one; they go with the context that
		// owns them. The window is left to its owner.
		~Reference()
		{
			if (m_context)
			{
				SDL_GL_DeleteContext(m_context);
			}
		}

		// One frame: clear, draw, compose; the engine's order of passes.
		void frame(const std::vector<Draw>& draws, const SceneCamera& camera, const bool forward)
		{
			glViewport(0, 0, m_width, m_height);
			const float zero[4] = { 0, 0, 0, 0 };
			const float half[4] = { 0.5f, 0.5f, 0.5f, 0 };
			const float mainColor[4] = { 11 / 255.0f, 22 / 255.0f, 33 / 255.0f, 1 };
			// Clears obey the scissor and the write masks, so these are reset first; otherwise
			// part of a target could keep the previous frame's contents.
			glDisable(GL_SCISSOR_TEST);
			glDepthMask(GL_TRUE);
			glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
			glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_mainFbo);
			glClearBufferfv(GL_COLOR, 0, mainColor);
			glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_finalizedFbo);
			glClearBufferfv(GL_COLOR, 0, zero);
			// This also clears the depth used by the G-buffer, since both framebuffers attach
			// m_depth; the deferred branch below therefore clears colours only. 1.0 is the
			// farthest depth, so with GL_LESS the first surface nearer than that passes.
			glClearBufferfi(GL_DEPTH_STENCIL, 0, 1.0f, 0);
			if (!forward)
			{
				glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_gbuffer);
				glClearBufferfv(GL_COLOR, 0, zero);
				glClearBufferfv(GL_COLOR, 1, zero);
				glClearBufferfv(GL_COLOR, 2, half);
				glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_lightFbo);
				glClearBufferfv(GL_COLOR, 0, zero);
			}

			CameraConstants cameraConstants;
			cameraConstants.viewProjection = camera.viewProjection().transposed();
			glBindBuffer(GL_UNIFORM_BUFFER, m_camera);
			glBufferSubData(GL_UNIFORM_BUFFER, 0, sizeof cameraConstants, &cameraConstants);
			EyeFogConstants eyeFog;
			const Vec3& eye = camera.camera().eye;
			eyeFog.eye = Float4(static_cast<float>(eye.x), static_cast<float>(eye.y), static_cast<float>(eye.z), 0);
			glBindBuffer(GL_UNIFORM_BUFFER, m_eyeFog);
			glBufferSubData(GL_UNIFORM_BUFFER, 0, sizeof eyeFog, &eyeFog);
			// The previous frame left other buffers on these points: the FXAA block, and the light
			// camera after a deferred frame.
			glBindBufferBase(GL_UNIFORM_BUFFER, 0, m_camera);
			glBindBufferBase(GL_UNIFORM_BUFFER, platform::gpu::PixelBlockBase, m_eyeFog);

			glBindFramebuffer(GL_DRAW_FRAMEBUFFER, forward ? m_finalizedFbo : m_gbuffer);
			glUseProgram(forward ? m_forward : m_deferred);
			glEnable(GL_DEPTH_TEST);
			glDepthFunc(GL_LESS);
			glEnable(GL_CULL_FACE);
			if (forward)
			{
				glEnable(GL_BLEND);
				// Alpha has its own source factor of ONE so that it accumulates as coverage. A
				// colour with alpha 0.5 over the cleared 0 stores 0.5, where SRC_ALPHA would store
				// 0.25.
				glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
			}
			glBindVertexArray(m_meshVao);
			// GL executes commands in order, so each draw sees the constants written just before
			// it although all draws share two buffers. An empty list still runs the later passes,
			// on cleared targets.
			for (const Draw& draw : draws)
			{
				glBindBuffer(GL_UNIFORM_BUFFER, m_world);
				glBufferSubData(GL_UNIFORM_BUFFER, 0, sizeof(Mat4x4), &draw.world);
				glBindBuffer(GL_UNIFORM_BUFFER, m_color);
				glBufferSubData(GL_UNIFORM_BUFFER, 0, sizeof(Float4), &draw.color);
				glDrawElements(GL_TRIANGLES, m_indexCount, GL_UNSIGNED_INT, nullptr);
			}
			// The quads that follow must overwrite every pixel, so blending, the depth test and
			// culling are off. m_finalizedFbo still has the scene's depth attached, which could
			// otherwise reject the finalize quad.
			glDisable(GL_BLEND);
			glDisable(GL_DEPTH_TEST);
			glDisable(GL_CULL_FACE);
			glBindVertexArray(m_quadVao);
			if (!forward)
			{
				const LightCameraConstants lightCamera = MakeLightCameraConstants(camera.view(), camera.camera().fov,
					m_width, m_height);
				glBindBuffer(GL_UNIFORM_BUFFER, m_lightCamera);
				glBufferSubData(GL_UNIFORM_BUFFER, 0, sizeof lightCamera, &lightCamera);
				glBindBufferBase(GL_UNIFORM_BUFFER, 0, m_lightCamera);
				glBindBufferBase(GL_UNIFORM_BUFFER, platform::gpu::PixelBlockBase, m_lights);
				glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_lightFbo);
				glUseProgram(m_light);
				// The light pass reads what the mesh pass has just written, at exact texels. Its
				// output is read in turn by the finalize pass, so the order cannot change.
				bindTextures(m_depthTarget, m_normal, m_point);
				glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);

				glBindBufferBase(GL_UNIFORM_BUFFER, platform::gpu::PixelBlockBase, m_finalizeBlock);
				glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_finalizedFbo);
				glUseProgram(m_finalize);
				bindTextures(m_albedo, m_lightTarget, m_point);
				glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
			}
			const FXAAConstants fxaa = MakeFXAAConstants(m_width, m_height);
			glBindBuffer(GL_UNIFORM_BUFFER, m_fxaaBlock);
			glBufferSubData(GL_UNIFORM_BUFFER, 0, sizeof fxaa, &fxaa);
			glBindBufferBase(GL_UNIFORM_BUFFER, platform::gpu::PixelBlockBase, m_fxaaBlock);
			glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_mainFbo);
			glUseProgram(m_fxaa);
			// Both paths meet here with their image in m_finalized. Linear filtering lets the
			// shader sample between texels.
			bindTextures(m_finalized, 0, m_linear);
			glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
			// Unbinds the textures, so that none is still bound for reading when the next frame
			// renders into it, and hands both units back to the textures' own sampling settings.
			bindTextures(0, 0, 0);
		}

		// The light block of the frame (the engine fills it the same way).
		void setLights(const LightBlock& block)
		{
			// The contents stay until the next call, so lights that do not change need only one
			// upload.
			glBindBuffer(GL_UNIFORM_BUFFER, m_lights);
			glBufferSubData(GL_UNIFORM_BUFFER, 0, sizeof block, &block);
		}

		// The engine's present of a single-sampled or multisampled "Main".
		void present() const
		{
			// The scissor would clip the blits as well.
			glDisable(GL_SCISSOR_TEST);
			glBindFramebuffer(GL_READ_FRAMEBUFFER, m_mainFbo);
			if (m_resolveFbo)
			{
				glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_resolveFbo);
				// Averages the samples without moving the image; the flip is left to the second
				// blit, which then reads one sample per pixel.
				glBlitFramebuffer(0, 0, m_width, m_height, 0, 0, m_width, m_height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
				glBindFramebuffer(GL_READ_FRAMEBUFFER, m_resolveFbo);
			}
			glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
			glDrawBuffer(GL_BACK);
			// The destination's y runs from height down to 0. With a height of 600, row 0 of the
			// image lands on window row 599, the top, because the window's rows count from the
			// bottom.
			glBlitFramebuffer(0, 0, m_width, m_height, 0, m_height, m_width, 0, GL_COLOR_BUFFER_BIT, GL_NEAREST);
			glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
			SDL_GL_SwapWindow(m_window);
		}

		// Waits until the frame is drawn (the engine's frame is followed by the same wait).
		void finish() const
		{
			glFinish();
		}

	private:
		// Uses m_width and m_height, so init sets them first. More than one sample selects the
		// multisample texture type, which bindTextures cannot bind; such a target is only rendered
		// to and blitted from.
		GLuint Target(const GLenum format, const int samples = 1)
		{
			GLuint texture = 0;
			glGenTextures(1, &texture);
			if (samples > 1)
			{
				glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, texture);
				glTexStorage2DMultisample(GL_TEXTURE_2D_MULTISAMPLE, samples, format, m_width, m_height, GL_TRUE);
				glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, 0);
			}
			else
			{
				glBindTexture(GL_TEXTURE_2D, texture);
				glTexStorage2D(GL_TEXTURE_2D, 1, format, m_width, m_height);
				glBindTexture(GL_TEXTURE_2D, 0);
			}
			return texture;
		}

		// A depth of 0 means no depth attachment; otherwise it must be a single-sampled
		// depth-stencil texture. The new framebuffer stays bound for drawing.
		static GLuint Framebuffer(const std::vector<GLuint>& colours, const GLuint depth)
		{
			GLuint fbo = 0;
			glGenFramebuffers(1, &fbo);
			glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo);
			std::vector<GLenum> buffers;
			for (size_t i = 0; i < colours.size(); ++i)
			{
				// This call takes the type from the texture itself, so it attaches plain and
				// multisampled colours alike.
				glFramebufferTexture(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(i), colours[i], 0);
				buffers.push_back(GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(i));
			}
			if (depth)
			{
				glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, depth, 0);
			}
			// A new framebuffer writes to attachment 0 only. The list is stored with the
			// framebuffer, so frame need not repeat it.
			glDrawBuffers(static_cast<GLsizei>(buffers.size()), buffers.data());
			return fbo;
		}

		// Reserves storage without filling it. Binding to a point already in use replaces the
		// earlier buffer there but does not delete it.
		static GLuint Uniform(const size_t size, const GLuint binding)
		{
			GLuint buffer = 0;
			glGenBuffers(1, &buffer);
			glBindBuffer(GL_UNIFORM_BUFFER, buffer);
			glBufferData(GL_UNIFORM_BUFFER, static_cast<GLsizeiptr>(size), nullptr, GL_DYNAMIC_DRAW);
			glBindBufferBase(GL_UNIFORM_BUFFER, binding, buffer);
			return buffer;
		}

		// Sets units 0 and 1 together, with one sampler for both; 0 leaves a unit empty. Unit 1 is
		// the active one afterwards.
		static void bindTextures(const GLuint a, const GLuint b, const GLuint sampler)
		{
			glActiveTexture(GL_TEXTURE0);
			glBindTexture(GL_TEXTURE_2D, a);
			glBindSampler(0, sampler);
			glActiveTexture(GL_TEXTURE1);
			glBindTexture(GL_TEXTURE_2D, b);
			glBindSampler(1, sampler);
		}

		SDL_Window* m_window = nullptr;
		SDL_GLContext m_context = nullptr;
		int m_width = 0, m_height = 0;
		GLuint m_forward = 0, m_deferred = 0, m_light = 0, m_finalize = 0, m_fxaa = 0;
		GLuint m_meshVao = 0, m_quadVao = 0;
		GLsizei m_indexCount = 0;
		GLuint m_main = 0, m_albedo = 0, m_depthTarget = 0, m_normal = 0, m_lightTarget = 0, m_finalized = 0, m_depth = 0,
			m_resolve = 0;
		// m_resolveFbo stays 0 unless the main target is multisampled, and present uses that to
		// decide whether to resolve.
		GLuint m_gbuffer = 0, m_lightFbo = 0, m_finalizedFbo = 0, m_mainFbo = 0, m_resolveFbo = 0;
		GLuint m_point = 0, m_linear = 0;
		GLuint m_camera = 0, m_world = 0, m_eyeFog = 0, m_color = 0, m_lightCamera = 0, m_lights = 0,
			m_finalizeBlock = 0, m_fxaaBlock = 0;
	};
}
