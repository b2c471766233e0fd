// Context: records bindings and applies to GL only what changed, when a draw needs it; clears,
// maps and copies work on scratch framebuffers.
#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <tuple>
#include <utility>
#include "engine/platform/gpu/GLFormats.hpp"
#include "engine/platform/gpu/GLProgram.hpp"
#include "engine/platform/gpu/Gpu.hpp"

namespace orx::platform::gpu
{
	namespace
	{
		// A GL texture name keeps the target it was first bound to, so attachments and sampler
		// units both take the target from here.
		GLenum TextureTarget(const Texture2D& texture)
		{
			return texture.multisampled() ? GL_TEXTURE_2D_MULTISAMPLE : GL_TEXTURE_2D;
		}

		// forDraw: the draw framebuffer, which does the texture's pending clears itself.
		void Attach(const GLenum fbTarget, const GLenum attachment, const Texture2D* texture, const bool forDraw = false)
		{
			if (texture)
			{
				// With forDraw the owed clears stay recorded, for applyPendingClears to make once
				// the draw framebuffer is bound.
				glFramebufferTexture2D(fbTarget, attachment, TextureTarget(*texture),
					forDraw ? texture->drawName() : texture->glName(), 0);
			}
			else
			{
				// Name 0 detaches what was at this point; GL ignores the texture target in that
				// case.
				glFramebufferTexture2D(fbTarget, attachment, GL_TEXTURE_2D, 0, 0);
			}
		}
	}

	// Holds two pictures of the pipeline: the wanted bindings, whose shared pointers keep objects
	// alive while bound, and what GL was last given, as dirty flags or applied names. Setters
	// change the first and prepareDraw brings the second up to it. Code that alters GL state on
	// the side must mark the matching flag, or the next draw relies on a state GL no longer has.
	struct Context::Impl
	{
		explicit Impl(Device& d) : device(d) {}

		Device& device;
		// One vertex array stays bound for the life of the context; it stores the attribute
		// pointers and the index buffer binding that applyInput sets.
		GLuint vao = 0;
		GLuint drawFbo = 0;
		// Write side of immediate clears and of GPU copies. Textures are detached again after use.
		GLuint scratchFbo = 0;
		// Read side of GPU copies and of readbacks into staging memory.
		GLuint scratchReadFbo = 0;

		// What is bound (desired).
		std::shared_ptr<RenderTargetView> targets[3];
		std::shared_ptr<DepthStencilView> depth;
		std::shared_ptr<BlendState> blend;
		std::shared_ptr<DepthStencilState> depthStencil;
		uint32_t stencilRef = 0;
		std::shared_ptr<RasterizerState> rasterizer;
		Viewport viewport;
		std::shared_ptr<ShaderResourceView> resources[2][TextureSlots]; // [0] pixel, [1] vertex
		std::shared_ptr<SamplerState> samplers[2][TextureSlots];
		std::shared_ptr<Buffer> constants[2][ConstantSlots];
		std::shared_ptr<VertexShader> vs;
		std::shared_ptr<PixelShader> ps;
		std::shared_ptr<InputLayout> layout;
		std::shared_ptr<Buffer> vertexBuffer;
		uint32_t vertexStride = 0;
		uint32_t vertexOffset = 0;
		std::shared_ptr<Buffer> indexBuffer;
		// Format and offset are arguments of the draw call and not GL state, so a change to them
		// marks nothing dirty.
		uint32_t indexFormat = Format::R16_Uint;
		uint32_t indexOffset = 0;

		// What GL holds.
		bool framebufferDirty = true;
		// The verdict of the last applyFramebuffer; prepareDraw refuses draws while it is false.
		bool framebufferComplete = false;
		bool blendDirty = true;
		bool depthDirty = true;
		bool rasterizerDirty = true;
		bool viewportDirty = true;
		bool inputDirty = true;
		GLuint appliedTexture[2][TextureSlots] = {};
		// Starts at 0, which no wanted target equals, so the first applyResources binds every unit
		// once, empty slots included.
		GLenum appliedTextureTarget[2][TextureSlots] = {};
		GLuint appliedSampler[2][TextureSlots] = {};
		GLuint appliedConstant[2][ConstantSlots] = {};
		GLuint appliedProgram = 0;

		// What a variant of a program is compiled for: the probes its sampling takes (0: the
		// sampler's own filter), the colour its one target holds from a clear alone, if any, and
		// whether a second target is bound for it to write.
		struct Variant
		{
			uint32_t probes = 0;
			bool cleared = false;
			// The raw bits of four floats. Compared as integers they have a strict order even for
			// NaN, which the map needs of its keys. Stays zero when cleared is false, so that such
			// variants compare equal.
			std::array<uint32_t, 4> colour = {};
			bool second = false;
			bool operator<(const Variant& o) const
			{
				return std::tie(probes, cleared, colour, second) < std::tie(o.probes, o.cleared, o.colour, o.second);
			}
		};
		// A target cleared to ever new colours would link a program each time: past this many
		// colours a program discards as its source does.
		static constexpr size_t ClearedVariants = 8;
		// A vertex/pixel pair: the program with the sampler's own filtering, the pixel slots it
		// samples, whether its pixel source can write the target's clear colour where it would
		// discard or write a second target, and the variants linked so far.
		struct Program
		{
			// 0 after a failed link; the entry stays, so the pair is not linked again at each
			// draw.
			GLuint plain = 0;
			uint32_t sampledSlots = 0;
			bool keepsClear = false;
			bool writesSecond = false;
			// Counts linked or attempted variants with a clear colour, so one colour used with two
			// probe counts takes two of the places.
			size_t clearedCount = 0;
			std::map<Variant, GLuint> variants;
		};
		// Keyed by the ids of the vertex and the pixel shader, in that order. Entries last until
		// the context is destroyed.
		std::map<std::pair<uint64_t, uint64_t>, Program> programs;
		// The uniforms of a program that the layer fills (-1: it has none): "PSAlphaOnly" and the
		// value it holds, and "PSTargetClear1", the colour target 1 holds while nothing has written
		// it since its last clear (else 0).
		struct LayerUniforms
		{
			GLint alphaOnly = -1;
			// -1 at first, so that the first mask is uploaded even when it is 0.
			GLint alphaOnlyValue = -1;
			GLint targetClear = -1;
		};
		std::map<GLuint, LayerUniforms> layerUniforms;
		// Points into layerUniforms. A std::map does not move its elements on insertion, so
		// linking further programs leaves the pointer valid.
		LayerUniforms* appliedUniforms = nullptr;

		// Rebuilds all attachments of drawFbo, detaching those whose slot is empty, so nothing of
		// an earlier set of targets remains. With neither a colour nor a depth target the
		// framebuffer counts as incomplete without asking GL.
		void applyFramebuffer()
		{
			glBindFramebuffer(GL_DRAW_FRAMEBUFFER, drawFbo);
			GLenum buffers[3] = { GL_NONE, GL_NONE, GL_NONE };
			bool any = false;
			for (uint32_t i = 0; i < 3; ++i)
			{
				const Texture2D* texture = targets[i] ? targets[i]->texture().get() : nullptr;
				Attach(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + i, texture, true);
				if (texture)
				{
					// Each output keeps its own index, gaps included: targets A, none, B give
					// attachment 0, GL_NONE, attachment 2, and what the shader writes to output 1
					// is dropped.
					buffers[i] = GL_COLOR_ATTACHMENT0 + i;
					any = true;
				}
			}
			Attach(GL_DRAW_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, depth ? depth->texture().get() : nullptr, true);
			glDrawBuffers(3, buffers);
			framebufferComplete = (any || depth)
				&& glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
			framebufferDirty = false;
		}

		// Blend factors and operations of target 0 go to all targets; only the write mask can
		// differ between them. Without a state object the defaults of BlendDesc apply.
		void applyBlend()
		{
			const BlendDesc desc = blend ? blend->desc() : BlendDesc{};
			const RenderTargetBlendDesc& t = desc.target[0];
			if (t.enable)
			{
				glEnable(GL_BLEND);
				glBlendFuncSeparate(BlendFactor(t.src), BlendFactor(t.dst), BlendFactor(t.srcAlpha), BlendFactor(t.dstAlpha));
				glBlendEquationSeparate(BlendOp(t.op), BlendOp(t.opAlpha));
			}
			else
			{
				glDisable(GL_BLEND);
			}
			for (GLuint i = 0; i < 3; ++i)
			{
				// Bits 1, 2, 4 and 8 stand for red, green, blue and alpha: a mask of 7 writes
				// colour and leaves alpha as it is. Without independent blending the mask of
				// target 0 serves all three.
				const uint8_t mask = desc.independentBlend ? desc.target[i].writeMask : t.writeMask;
				glColorMaski(i, (mask & 1) != 0, (mask & 2) != 0, (mask & 4) != 0, (mask & 8) != 0);
			}
			if (desc.alphaToCoverage)
			{
				glEnable(GL_SAMPLE_ALPHA_TO_COVERAGE);
			}
			else
			{
				glDisable(GL_SAMPLE_ALPHA_TO_COVERAGE);
			}
			blendDirty = false;
		}

		// Applies the depth and stencil state together, because one state object describes both;
		// defaults stand in when none is bound.
		void applyDepth()
		{
			const DepthStencilDesc desc = depthStencil ? depthStencil->desc() : DepthStencilDesc{};
			if (desc.depthEnable)
			{
				glEnable(GL_DEPTH_TEST);
				glDepthFunc(CompareFunc(desc.depthFunc));
				glDepthMask(desc.depthWriteMask ? GL_TRUE : GL_FALSE);
			}
			else
			{
				glDisable(GL_DEPTH_TEST);
				// The mask gates clears as well as draws, so the code that clears depth sets it to
				// GL_TRUE first and marks depthDirty.
				glDepthMask(GL_FALSE);
			}
			if (desc.stencilEnable)
			{
				glEnable(GL_STENCIL_TEST);
				// GL takes the reference value together with the compare function, so a new
				// stencilRef alone needs this whole step again.
				const auto face = [&](GLenum side, const StencilOpDesc& op) {
					glStencilFuncSeparate(side, CompareFunc(op.func), static_cast<GLint>(stencilRef), desc.stencilReadMask);
					glStencilOpSeparate(side, StencilOp(op.fail), StencilOp(op.depthFail), StencilOp(op.pass));
				};
				face(GL_FRONT, desc.front);
				face(GL_BACK, desc.back);
				glStencilMask(desc.stencilWriteMask);
			}
			else
			{
				glDisable(GL_STENCIL_TEST);
			}
			depthDirty = false;
		}

		void applyRasterizer()
		{
			const RasterizerDesc desc = rasterizer ? rasterizer->desc() : RasterizerDesc{};
			if (desc.cull == Cull::None)
			{
				glDisable(GL_CULL_FACE);
			}
			else
			{
				glEnable(GL_CULL_FACE);
				glCullFace(desc.cull == Cull::Front ? GL_FRONT : GL_BACK);
			}
			// With the upper-left origin GL sees the winding as the screen shows it.
			glFrontFace(desc.frontCounterClockwise ? GL_CCW : GL_CW);
			// Core GL accepts the polygon mode for both faces together only.
			glPolygonMode(GL_FRONT_AND_BACK, desc.fill == Fill::Wireframe ? GL_LINE : GL_FILL);
			// The two switches are opposites: turning clamping on in GL turns off clipping at the
			// near and far planes.
			if (desc.depthClip)
			{
				glDisable(GL_DEPTH_CLAMP);
			}
			else
			{
				glEnable(GL_DEPTH_CLAMP);
			}
			if (desc.scissor)
			{
				glEnable(GL_SCISSOR_TEST);
			}
			else
			{
				glDisable(GL_SCISSOR_TEST);
			}
			if (desc.depthBias != 0 || desc.slopeScaledDepthBias != 0)
			{
				glEnable(GL_POLYGON_OFFSET_FILL);
				// The slope-scaled part is GL's factor and the constant part its units, hence the
				// swapped look of the arguments.
				glPolygonOffset(desc.slopeScaledDepthBias, static_cast<float>(desc.depthBias));
			}
			else
			{
				glDisable(GL_POLYGON_OFFSET_FILL);
			}
			rasterizerDirty = false;
		}

		// The scratch framebuffer with only this texture attached, drawn to whole, for a clear.
		void bindForClear(const GLenum attachment, const Texture2D& texture)
		{
			// Leaves the scratch framebuffer bound and the scissor off, so the caller has to mark
			// framebufferDirty and rasterizerDirty. Write masks are left to the caller too, since
			// which ones matter depends on what it clears.
			glBindFramebuffer(GL_DRAW_FRAMEBUFFER, scratchFbo);
			Attach(GL_DRAW_FRAMEBUFFER, attachment, &texture);
			// A depth clear has no colour attachment, so no colour buffer may be named for
			// drawing.
			const GLenum buffer = attachment == GL_COLOR_ATTACHMENT0 ? GL_COLOR_ATTACHMENT0 : GL_NONE;
			glDrawBuffers(1, &buffer);
			// The scissor rectangle crops clears too.
			glDisable(GL_SCISSOR_TEST);
		}

		void applyViewport()
		{
			// The casts drop fractions: a viewport at x 10.7 starts at pixel 10.
			glViewport(static_cast<GLint>(viewport.x), static_cast<GLint>(viewport.y),
				static_cast<GLsizei>(viewport.width), static_cast<GLsizei>(viewport.height));
			glDepthRangef(viewport.minDepth, viewport.maxDepth);
			viewportDirty = false;
		}

		// Has no dirty flag: it runs at each draw, asks every bound object for its GL name afresh
		// and calls GL where the name or target differs from the one applied. That is why the
		// setters of textures, samplers and constants merely store their argument.
		void applyResources()
		{
			for (int stage = 0; stage < 2; ++stage)
			{
				// Pixel textures start at unit 0 and vertex textures at VertexUnitBase. Uniform
				// blocks below are the other way round: vertex blocks start at 0 and pixel blocks
				// at PixelBlockBase.
				const GLuint base = stage == 0 ? 0 : VertexUnitBase;
				for (uint32_t i = 0; i < TextureSlots; ++i)
				{
					const Texture2D* texture = resources[stage][i] ? resources[stage][i]->texture().get() : nullptr;
					const GLuint name = texture ? texture->glName() : 0;
					const GLenum target = texture ? TextureTarget(*texture) : GL_TEXTURE_2D;
					if (name != appliedTexture[stage][i] || target != appliedTextureTarget[stage][i])
					{
						glActiveTexture(GL_TEXTURE0 + base + i);
						if (appliedTexture[stage][i] && appliedTextureTarget[stage][i] != target)
						{
							// A unit has a separate binding for each target, so a texture of the
							// other kind would stay bound beside the new one.
							glBindTexture(appliedTextureTarget[stage][i], 0);
						}
						glBindTexture(target, name);
						appliedTexture[stage][i] = name;
						appliedTextureTarget[stage][i] = target;
					}
					const GLuint sampler = samplers[stage][i] ? samplers[stage][i]->m_name : 0;
					if (sampler != appliedSampler[stage][i])
					{
						// Takes the plain unit number, not GL_TEXTURE0 plus it, and does not
						// depend on the active unit. Sampler 0 gives the texture its own
						// parameters back.
						glBindSampler(base + i, sampler);
						appliedSampler[stage][i] = sampler;
					}
				}
				for (uint32_t i = 0; i < ConstantSlots; ++i)
				{
					const GLuint name = constants[stage][i] ? constants[stage][i]->m_name : 0;
					if (name != appliedConstant[stage][i])
					{
						glBindBufferBase(GL_UNIFORM_BUFFER, (stage == 0 ? PixelBlockBase : 0) + i, name);
						appliedConstant[stage][i] = name;
					}
				}
			}
		}

		// Links the fragment shader with the vertex shader bound now, so it may be called only
		// while vs is the one the program's key names. Returns 0 on failure and then records no
		// uniforms.
		GLuint link(const GLuint fragment)
		{
			std::string log;
			const GLuint program = LinkProgram(vs->glName(), fragment, log);
			if (program)
			{
				// The location is -1 when the program has no such active uniform; prepareDraw
				// tests for that before it uploads.
				layerUniforms[program].alphaOnly = glGetUniformLocation(program, "PSAlphaOnly");
				layerUniforms[program].targetClear = glGetUniformLocation(program, "PSTargetClear1");
			}
			return program;
		}

		// The most probes asked by the samplers at the slots the program samples; 0 for none.
		uint32_t probesWanted(const Program& program) const
		{
			// Samplers at slots the program never reads do not count. With sampledSlots 0b101 and
			// probes 4, 16 and 8 at slots 0 to 2, the result is 8. The loop ends once no set bits
			// remain.
			uint32_t probes = 0;
			for (uint32_t slots = program.sampledSlots, i = 0; slots && i < TextureSlots; slots >>= 1, ++i)
			{
				if ((slots & 1) && samplers[0][i])
				{
					probes = std::max(probes, samplers[0][i]->m_probes);
				}
			}
			return probes;
		}

		// On the software device, the colour the draw's one target holds while nothing has written
		// it since its last clear, when a pixel the draw's shader wrote in that colour would leave
		// the target as a discard does: no blending, no coverage from alpha, no depth or stencil
		// written. A discard keeps the rasterizer from storing whole blocks of pixels.
		bool clearedTarget(std::array<uint32_t, 4>& colour) const
		{
			const Texture2D* texture = targets[0] ? targets[0]->texture().get() : nullptr;
			// A single target is required, because a discard would leave the other targets alone
			// while writing the clear colour to target 0 would not.
			if (!device.isSoftware() || !texture || targets[1] || targets[2] || !texture->m_cleared.colour)
			{
				return false;
			}
			const BlendDesc blendDesc = blend ? blend->desc() : BlendDesc{};
			const DepthStencilDesc depthDesc = depthStencil ? depthStencil->desc() : DepthStencilDesc{};
			// Depth and stencil writes count only with a depth view bound; without one, their
			// settings have no effect on the draw.
			if (blendDesc.target[0].enable || blendDesc.alphaToCoverage
				|| (depth && ((depthDesc.depthEnable && depthDesc.depthWriteMask)
					|| (depthDesc.stencilEnable && depthDesc.stencilWriteMask))))
			{
				return false;
			}
			// Copies the bits of the floats. On the paths that return false colour is untouched,
			// which keeps the variant's key at zeros.
			std::memcpy(colour.data(), texture->m_cleared.colourValue, sizeof(uint32_t) * 4);
			return true;
		}

		// The program of the pair for the samplers and the target bound now; 0 when it cannot be
		// linked.
		GLuint program()
		{
			// Finds the pair's entry, making it on first use, then works out which variant the
			// current samplers and targets call for and links that one if it is new. Runs at each
			// draw, so in the usual case it costs a few lookups.
			const auto key = std::make_pair(vs->id(), ps->id());
			auto it = programs.find(key);
			if (it == programs.end())
			{
				it = programs.emplace(key, Program{}).first;
				it->second.plain = link(ps->glName());
				// The plain program comes first because the slots it samples are read from it, and
				// they decide whose probes count.
				it->second.sampledSlots = it->second.plain ? SampledPixelSlots(it->second.plain) : 0;
				it->second.keepsClear = KeepsClearedTarget(ps->source());
				it->second.writesSecond = WritesSecondTarget(ps->source());
			}
			Program& entry = it->second;
			if (!entry.plain)
			{
				return 0;
			}
			Variant wanted;
			wanted.probes = probesWanted(entry);
			// Without a target 1 a shader that could write it uses the same program as one that
			// cannot.
			wanted.second = entry.writesSecond && targets[1];
			Variant cleared = wanted;
			cleared.cleared = entry.keepsClear && clearedTarget(cleared.colour);
			// The limit stops new colours, not known ones. Once eight cleared variants exist, a
			// ninth colour is drawn with the variant that lacks the colour, while the earlier
			// eight are still found and used.
			if (cleared.cleared && (entry.clearedCount < ClearedVariants || entry.variants.count(cleared)))
			{
				wanted = cleared;
			}
			// With nothing special asked for, the variant would equal the plain program, so none
			// is made.
			if (!wanted.probes && !wanted.cleared && !wanted.second)
			{
				return entry.plain;
			}
			auto variant = entry.variants.find(wanted);
			if (variant == entry.variants.end())
			{
				// Each variant starts from the shader's own source, and the edits are then stacked
				// on it: sampling, then the clear colour, then the second target.
				std::string source = WithSampling(ps->source(), wanted.probes);
				if (wanted.cleared)
				{
					source = WithClearedTarget(source, wanted.colour);
					++entry.clearedCount;
				}
				if (wanted.second)
				{
					source = WithSecondTarget(source);
				}
				GLuint fragment = 0;
				std::string log;
				GLuint linked = 0;
				if (CompileStage(GL_FRAGMENT_SHADER, source, fragment, log))
				{
					linked = link(fragment);
					// A linked program no longer needs the shader object.
					glDeleteShader(fragment);
				}
				// A failure is stored as 0, so it is not compiled again at each draw; draws that
				// want this variant are then refused rather than made with the plain program.
				variant = entry.variants.emplace(wanted, linked).first;
			}
			return variant->second;
		}

		// False when a shader is missing or its program cannot be linked, and the draw is then
		// dropped.
		bool applyProgram()
		{
			if (!vs || !ps)
			{
				return false;
			}
			const GLuint name = program();
			if (!name)
			{
				return false;
			}
			if (name != appliedProgram)
			{
				glUseProgram(name);
				appliedProgram = name;
				// Uniform values belong to the program, so its record changes with it. A mask
				// cached there still holds when the program is used again later.
				appliedUniforms = &layerUniforms[name];
			}
			return true;
		}

		void applyTargetClear() const
		{
			// Uploaded at each draw that has the uniform, with no cached value, since the target's
			// record can change from one draw to the next. The caller has checked that the
			// location exists and that the program is in use.
			const Texture2D* texture = targets[1] ? targets[1]->texture().get() : nullptr;
			const float none[4] = {};
			glUniform4fv(appliedUniforms->targetClear, 1, texture && texture->m_cleared.colour ? texture->m_cleared.colourValue : none);
		}

		// Bit i of "PSAlphaOnly" is set while pixel slot i holds an alpha-only texture, which
		// samples as (0, 0, 0, a): a shader that serves both kinds can tell coverage from colour.
		void applyAlphaOnly()
		{
			// Alpha-only textures at pixel slots 0 and 2 give 0b101, which is 5. The mask is
			// uploaded only when it differs from the one this program holds.
			GLint mask = 0;
			for (uint32_t i = 0; i < TextureSlots; ++i)
			{
				const Texture2D* texture = resources[0][i] ? resources[0][i]->texture().get() : nullptr;
				mask |= (texture && texture->desc().format == Format::A8_Unorm) ? (1 << i) : 0;
			}
			if (mask != appliedUniforms->alphaOnlyValue)
			{
				glUniform1i(appliedUniforms->alphaOnly, mask);
				appliedUniforms->alphaOnlyValue = mask;
			}
		}

		void applyInput()
		{
			// All four arrays go off first, so a layout with fewer elements leaves none of the
			// previous one enabled. Layout locations have to stay within 0 to 3 for this to hold.
			for (GLuint i = 0; i < 4; ++i)
			{
				glDisableVertexAttribArray(i);
			}
			if (layout && vertexBuffer)
			{
				// Each attribute pointer captures the array buffer bound at the time of the call,
				// so the buffer is bound before the loop.
				glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer->m_name);
				for (const InputLayout::Element& e : layout->elements())
				{
					// With a buffer bound the pointer is a byte offset into it: a vertexOffset of
					// 64 and an element at 12 give 76. Buffer, stride and offset are fixed here,
					// so a change to any of them sets inputDirty.
					glVertexAttribPointer(e.location, e.size, e.type, e.normalized ? GL_TRUE : GL_FALSE,
						static_cast<GLsizei>(vertexStride),
						reinterpret_cast<const void*>(static_cast<uintptr_t>(vertexOffset + e.offset)));
					glEnableVertexAttribArray(e.location);
				}
			}
			// Stored in the vertex array, so it lasts for later draws until the next applyInput.
			glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer ? indexBuffer->m_name : 0);
			inputDirty = false;
		}
	};

	// Creates GL objects at once, so the GL context must be current on the calling thread.
	Context::Context(Device& device) : m_impl(std::make_unique<Impl>(device))
	{
		glGenVertexArrays(1, &m_impl->vao);
		// Core GL refuses attribute setup and draws without a bound vertex array.
		glBindVertexArray(m_impl->vao);
		glGenFramebuffers(1, &m_impl->drawFbo);
		glGenFramebuffers(1, &m_impl->scratchFbo);
		glGenFramebuffers(1, &m_impl->scratchReadFbo);
		glEnable(GL_MULTISAMPLE);
		// Off, so shader output is stored without a linear-to-sRGB conversion, whatever the
		// target's format.
		glDisable(GL_FRAMEBUFFER_SRGB);
	}

	Context::~Context()
	{
		// First lets go of the bound objects and takes them out of GL, while the framebuffer and
		// vertex array that refer to them still exist.
		ClearState();
		for (const auto& [key, program] : m_impl->programs)
		{
			// 0 marks a pair or variant that failed to link, with nothing to delete.
			if (program.plain)
			{
				glDeleteProgram(program.plain);
			}
			for (const auto& [wanted, variant] : program.variants)
			{
				if (variant)
				{
					glDeleteProgram(variant);
				}
			}
		}
		// GL only flags a program in use for deletion; unbinding it lets the deletion finish.
		glUseProgram(0);
		glDeleteFramebuffers(1, &m_impl->drawFbo);
		glDeleteFramebuffers(1, &m_impl->scratchFbo);
		glDeleteFramebuffers(1, &m_impl->scratchReadFbo);
		glBindVertexArray(0);
		glDeleteVertexArrays(1, &m_impl->vao);
	}

	// Releases everything bound. Framebuffer, textures, samplers, constants and input are applied
	// at once instead of at the next draw, so GL stops referring to objects that may go away with
	// their last reference. Blend, depth and rasterizer are merely marked. The viewport and the
	// stencil reference keep their values.
	void Context::ClearState()
	{
		Impl& s = *m_impl;
		for (auto& t : s.targets) t.reset();
		s.depth.reset();
		s.blend.reset();
		s.depthStencil.reset();
		s.rasterizer.reset();
		for (auto& stage : s.resources) for (auto& r : stage) r.reset();
		for (auto& stage : s.samplers) for (auto& r : stage) r.reset();
		for (auto& stage : s.constants) for (auto& r : stage) r.reset();
		s.vs.reset();
		s.ps.reset();
		s.layout.reset();
		s.vertexBuffer.reset();
		s.indexBuffer.reset();
		s.framebufferDirty = s.blendDirty = s.depthDirty = s.rasterizerDirty = s.inputDirty = true;
		s.applyFramebuffer();
		s.applyResources();
		s.applyInput();
	}

	void Context::OMSetRenderTargets(const uint32_t count, const std::shared_ptr<RenderTargetView>* views,
		const std::shared_ptr<DepthStencilView>& depth)
	{
		Impl& s = *m_impl;
		for (uint32_t i = 0; i < 3; ++i)
		{
			// Slots past count are unbound, as all three are when views is null: a call with count
			// 1 also empties slots 1 and 2.
			std::shared_ptr<RenderTargetView> view = (views && i < count) ? views[i] : nullptr;
			if (view != s.targets[i])
			{
				s.targets[i] = std::move(view);
				s.framebufferDirty = true;
			}
		}
		if (depth != s.depth)
		{
			s.depth = depth;
			s.framebufferDirty = true;
		}
	}

	// Hands out shared references, so a caller can keep the set alive, bind others and later pass
	// it back to OMSetRenderTargets with a count of 3.
	void Context::OMGetRenderTargets(std::shared_ptr<RenderTargetView> views[3], std::shared_ptr<DepthStencilView>& depth) const
	{
		for (uint32_t i = 0; i < 3; ++i)
		{
			views[i] = m_impl->targets[i];
		}
		depth = m_impl->depth;
	}

	// The last two arguments are accepted and have no effect.
	void Context::OMSetBlendState(const std::shared_ptr<BlendState>& state, const float*, uint32_t)
	{
		if (state != m_impl->blend)
		{
			m_impl->blend = state;
			m_impl->blendDirty = true;
		}
	}

	void Context::OMSetDepthStencilState(const std::shared_ptr<DepthStencilState>& state, const uint32_t stencilRef)
	{
		// The reference counts as part of the state because applyDepth hands it to GL together
		// with the compare function.
		if (state != m_impl->depthStencil || stencilRef != m_impl->stencilRef)
		{
			m_impl->depthStencil = state;
			m_impl->stencilRef = stencilRef;
			m_impl->depthDirty = true;
		}
	}

	void Context::RSSetState(const std::shared_ptr<RasterizerState>& state)
	{
		if (state != m_impl->rasterizer)
		{
			m_impl->rasterizer = state;
			m_impl->rasterizerDirty = true;
		}
	}

	void Context::RSSetViewports(const Viewport& viewport)
	{
		m_impl->viewport = viewport;
		m_impl->viewportDirty = true;
	}

	void Context::PSSetShaderResources(const uint32_t slot, const uint32_t count,
		const std::shared_ptr<ShaderResourceView>* views)
	{
		// A null views empties the given slots. Slots at TextureSlots and beyond are ignored.
		for (uint32_t i = 0; i < count && slot + i < TextureSlots; ++i)
		{
			m_impl->resources[0][slot + i] = views ? views[i] : nullptr;
		}
	}

	void Context::VSSetShaderResources(const uint32_t slot, const uint32_t count,
		const std::shared_ptr<ShaderResourceView>* views)
	{
		for (uint32_t i = 0; i < count && slot + i < TextureSlots; ++i)
		{
			m_impl->resources[1][slot + i] = views ? views[i] : nullptr;
		}
	}

	void Context::PSSetSamplers(const uint32_t slot, const std::shared_ptr<SamplerState>& sampler)
	{
		if (slot < TextureSlots)
		{
			m_impl->samplers[0][slot] = sampler;
		}
	}

	void Context::VSSetSamplers(const uint32_t slot, const std::shared_ptr<SamplerState>& sampler)
	{
		if (slot < TextureSlots)
		{
			m_impl->samplers[1][slot] = sampler;
		}
	}

	void Context::VSSetConstantBuffers(const uint32_t slot, const std::shared_ptr<Buffer>& buffer)
	{
		if (slot < ConstantSlots)
		{
			m_impl->constants[1][slot] = buffer;
		}
	}

	void Context::PSSetConstantBuffers(const uint32_t slot, const std::shared_ptr<Buffer>& buffer)
	{
		if (slot < ConstantSlots)
		{
			m_impl->constants[0][slot] = buffer;
		}
	}

	void Context::VSSetShader(const std::shared_ptr<VertexShader>& shader)
	{
		// Needs no dirty flag: applyProgram looks up the bound pair at each draw.
		m_impl->vs = shader;
	}

	void Context::PSSetShader(const std::shared_ptr<PixelShader>& shader)
	{
		m_impl->ps = shader;
	}

	void Context::IASetInputLayout(const std::shared_ptr<InputLayout>& layout)
	{
		if (layout != m_impl->layout)
		{
			m_impl->layout = layout;
			m_impl->inputDirty = true;
		}
	}

	void Context::IASetVertexBuffer(const std::shared_ptr<Buffer>& buffer, const uint32_t stride, const uint32_t offset)
	{
		Impl& s = *m_impl;
		// Stride and offset are compared as well, since applyInput fixes both in the attribute
		// pointers.
		if (buffer != s.vertexBuffer || stride != s.vertexStride || offset != s.vertexOffset)
		{
			s.vertexBuffer = buffer;
			s.vertexStride = stride;
			s.vertexOffset = offset;
			s.inputDirty = true;
		}
	}

	void Context::IASetIndexBuffer(const std::shared_ptr<Buffer>& buffer, const uint32_t format, const uint32_t offset)
	{
		Impl& s = *m_impl;
		if (buffer != s.indexBuffer)
		{
			s.indexBuffer = buffer;
			s.inputDirty = true;
		}
		// Stored without marking input dirty; DrawIndexed reads both at the call.
		s.indexFormat = format;
		s.indexOffset = offset;
	}

	// Brings GL up to the recorded state; false means that the caller must not draw. The order
	// matters: the framebuffer is bound before the owed clears, which are made in it, and the
	// clears come before blend, depth and rasterizer, whose GL state they disturb and mark dirty.
	// m_stateApplications counts the flagged groups applied, not programs or textures.
	bool Context::prepareDraw()
	{
		Impl& s = *m_impl;
		if (s.device.m_queuedPresent)
		{
			makeQueuedPresentBeforeDraw();
		}
		if (s.framebufferDirty)
		{
			s.applyFramebuffer();
			++m_stateApplications;
		}
		if (!s.framebufferComplete)
		{
			return false;
		}
		// Empties m_pendingClear, the clears still owed to GL, but leaves m_cleared, the record of
		// what the target holds, which the choice of program reads next.
		applyPendingClears();
		if (!s.applyProgram())
		{
			return false;
		}
		if (s.blendDirty) { s.applyBlend(); ++m_stateApplications; }
		if (s.depthDirty) { s.applyDepth(); ++m_stateApplications; }
		if (s.rasterizerDirty) { s.applyRasterizer(); ++m_stateApplications; }
		if (s.viewportDirty) { s.applyViewport(); ++m_stateApplications; }
		if (s.inputDirty) { s.applyInput(); ++m_stateApplications; }
		s.applyResources();
		// A uniform upload goes to the program in use, so this has to follow applyProgram.
		if (s.appliedUniforms && s.appliedUniforms->alphaOnly >= 0)
		{
			s.applyAlphaOnly();
		}
		if (s.appliedUniforms && s.appliedUniforms->targetClear >= 0)
		{
			s.applyTargetClear();
		}
		return true;
	}

	void Context::makeQueuedPresentBeforeDraw()
	{
		// A draw into the queued picture's buffer comes after its present. A draw that samples a
		// render target waits for the rasterizer to finish what is queued, as the present's blit
		// does: the present is made there, after the frame's first pass has been queued.
		Impl& s = *m_impl;
		for (const auto& target : s.targets)
		{
			if (target)
			{
				target->texture()->makeQueuedPresent();
			}
		}
		// Looks at what is bound at both stages, whether or not the shaders sample it.
		for (const auto& stage : s.resources)
		{
			for (const auto& view : stage)
			{
				// Textures that cannot be rendered to are passed over, so draws with ordinary
				// textures leave the present queued.
				if (view && view->texture() && (view->texture()->desc().bindFlags & (Bind::RenderTarget | Bind::DepthStencil)))
				{
					s.device.makeQueuedPresent();
					return;
				}
			}
		}
	}

	void Context::applyPendingClears()
	{
		// Cleared in the framebuffer the draw goes to, the clear and the draw are one pass of the
		// driver over each part of the target, which may skip the clear where the draw covers it whole.
		Impl& s = *m_impl;
		bool cleared = false;
		// Runs once, before the first clear that is really owed, so a draw with none changes no
		// state. The scissor belongs to the rasterizer state, the colour mask to blend and the
		// depth and stencil masks to depth; marking all three makes prepareDraw restore them right
		// after.
		const auto begin = [&] {
			if (!cleared)
			{
				cleared = true;
				glDisable(GL_SCISSOR_TEST);
				s.blendDirty = s.depthDirty = s.rasterizerDirty = true;
			}
		};
		for (GLint i = 0; i < 3; ++i)
		{
			Texture2D* texture = s.targets[i] ? s.targets[i]->texture().get() : nullptr;
			if (texture && texture->m_pendingClear.colour)
			{
				begin();
				// Clears obey the write mask, which may still be that of an earlier draw.
				glColorMaski(static_cast<GLuint>(i), GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
				// The index is that of the draw buffer, and applyFramebuffer gives target i draw
				// buffer i.
				glClearBufferfv(GL_COLOR, i, texture->m_pendingClear.colourValue);
				texture->m_pendingClear = {};
			}
		}
		Texture2D* depth = s.depth ? s.depth->texture().get() : nullptr;
		if (depth && depth->m_pendingClear.any())
		{
			// Only storage made for the clear can owe part of one; the rest of it is zero there.
			begin();
			// Takes the record and empties it in one step, so the clear is not made again at the
			// next draw.
			const Texture2D::Cleared clear = std::exchange(depth->m_pendingClear, {});
			glDepthMask(GL_TRUE);
			glStencilMask(0xFF);
			glClearBufferfi(GL_DEPTH_STENCIL, 0, clear.depth ? clear.depthValue : 0.0f,
				clear.stencil ? static_cast<GLint>(clear.stencilValue) : 0);
		}
	}

	bool Context::hasDepthTarget() const
	{
		return m_impl->depth != nullptr;
	}

	// Tells the bound targets that their pixels change. Depth is told only when the state can
	// write depth or stencil: a draw that merely tests leaves the record of its last clear
	// standing, and an equal clear later can be skipped. Colour targets are told whatever the
	// write mask.
	void Context::targetsWritten()
	{
		Impl& s = *m_impl;
		for (const auto& target : s.targets)
		{
			if (target)
			{
				target->texture()->written();
			}
		}
		if (s.depth)
		{
			const DepthStencilDesc desc = s.depthStencil ? s.depthStencil->desc() : DepthStencilDesc{};
			if ((desc.depthEnable && desc.depthWriteMask) || (desc.stencilEnable && desc.stencilWriteMask))
			{
				s.depth->texture()->written();
			}
		}
	}

	void Context::Draw(const uint32_t vertexCount, const uint32_t startVertex)
	{
		// The count is tested first, so an empty draw applies no state and makes no owed clears.
		if (vertexCount == 0 || !prepareDraw())
		{
			return;
		}
		// Has to follow prepareDraw, which reads from the targets what their last clear left to
		// choose the program and fill its uniforms.
		targetsWritten();
		glDrawArrays(GL_TRIANGLES, static_cast<GLint>(startVertex), static_cast<GLsizei>(vertexCount));
		++m_drawCalls;
	}

	void Context::DrawIndexed(const uint32_t indexCount, const uint32_t startIndex, const int32_t baseVertex)
	{
		if (indexCount == 0 || !m_impl->indexBuffer || !prepareDraw())
		{
			return;
		}
		targetsWritten();
		const bool wide = m_impl->indexFormat == Format::R32_Uint;
		// indexOffset is in bytes and startIndex in indices: offset 100 and start 6 give byte 112
		// with 16-bit indices and 124 with 32-bit ones. Any format but R32_Uint is read as 16-bit.
		const uintptr_t offset = m_impl->indexOffset + static_cast<uintptr_t>(startIndex) * (wide ? 4 : 2);
		glDrawElementsBaseVertex(GL_TRIANGLES, static_cast<GLsizei>(indexCount),
			wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT, reinterpret_cast<const void*>(offset), baseVertex);
		++m_drawCalls;
	}

	void Context::Flush()
	{
		glFlush();
		++m_flushes;
	}

	// Ends in one of three ways: nothing when the target already has this colour, a note in
	// m_pendingClear when the clear can wait for a draw, or an immediate clear through the scratch
	// framebuffer.
	void Context::ClearRenderTargetView(const std::shared_ptr<RenderTargetView>& view, const float color[4])
	{
		if (!view || !view->texture())
		{
			return;
		}
		Texture2D::Cleared& cleared = view->texture()->m_cleared;
		// Compares bits, so 0.0 and -0.0 count as different; that costs a clear but never skips a
		// needed one.
		if (cleared.colour && std::memcmp(cleared.colourValue, color, sizeof cleared.colourValue) == 0)
		{
			return;
		}
		// Marks in a record the colour this clear gives.
		const auto record = [&](Texture2D::Cleared& into) {
			into.colour = true;
			std::memcpy(into.colourValue, color, sizeof into.colourValue);
		};
		Texture2D& texture = *view->texture();
		if (!texture.hasStorage() || m_impl->device.m_clearTexture)
		{
			record(texture.m_pendingClear);
		}
		else
		{
			// The pixels are about to change, so a present still queued from this texture has to
			// be made first.
			texture.makeQueuedPresent();
			Impl& s = *m_impl;
			s.bindForClear(GL_COLOR_ATTACHMENT0, texture);
			glColorMaski(0, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
			glClearBufferfv(GL_COLOR, 0, color);
			Attach(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, nullptr);
			// These stand for what was just changed: the bound framebuffer, the colour mask and
			// the scissor switch.
			s.framebufferDirty = s.blendDirty = s.rasterizerDirty = true;
		}
		texture.written();
		// Comes after the write is reported, because the record stands for pixels that nothing has
		// written since the clear.
		record(cleared);
	}

	void Context::ClearDepthStencilView(const std::shared_ptr<DepthStencilView>& view, const uint32_t flags,
		const float depth, const uint8_t stencil)
	{
		if (!view || !view->texture() || !(flags & (ClearFlag::Depth | ClearFlag::Stencil)))
		{
			return;
		}
		Texture2D::Cleared& cleared = view->texture()->m_cleared;
		// A part the flags leave out counts as held. Clearing depth alone to 1.0 when it already
		// holds 1.0 therefore returns at once, whatever the stencil holds.
		const bool depthHeld = !(flags & ClearFlag::Depth)
			|| (cleared.depth && std::memcmp(&cleared.depthValue, &depth, sizeof depth) == 0);
		const bool stencilHeld = !(flags & ClearFlag::Stencil) || (cleared.stencil && cleared.stencilValue == stencil);
		if (depthHeld && stencilHeld)
		{
			return;
		}
		// Marks in a record the values this clear gives.
		const auto record = [&](Texture2D::Cleared& into) {
			if (flags & ClearFlag::Depth)
			{
				into.depth = true;
				into.depthValue = depth;
			}
			if (flags & ClearFlag::Stencil)
			{
				into.stencil = true;
				into.stencilValue = stencil;
			}
		};
		Texture2D& texture = *view->texture();
		// Storage that holds pixels is owed whole clears only: a clear of depth or stencil alone
		// is kept when it adds to a whole one.
		const bool whole = (flags & ClearFlag::Depth) && (flags & ClearFlag::Stencil);
		// With a whole clear to depth 1.0 and stencil 0 still owed, a clear of depth alone to 0.5
		// just edits the note, and 0.5 with 0 is made later.
		if (!texture.hasStorage() || (m_impl->device.m_clearTexture && (whole || texture.m_pendingClear.any())))
		{
			record(texture.m_pendingClear);
		}
		else
		{
			Impl& s = *m_impl;
			s.bindForClear(GL_DEPTH_STENCIL_ATTACHMENT, texture);
			// Depth and stencil clears obey their write masks, which the last depth state may have
			// left closed.
			glDepthMask(GL_TRUE);
			glStencilMask(0xFF);
			if ((flags & ClearFlag::Depth) && (flags & ClearFlag::Stencil))
			{
				glClearBufferfi(GL_DEPTH_STENCIL, 0, depth, stencil);
			}
			else if (flags & ClearFlag::Depth)
			{
				glClearBufferfv(GL_DEPTH, 0, &depth);
			}
			else
			{
				const GLint value = stencil;
				glClearBufferiv(GL_STENCIL, 0, &value);
			}
			Attach(GL_DRAW_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, nullptr);
			// Blend stays unmarked, unlike after a colour clear, since no colour mask was touched.
			s.framebufferDirty = s.depthDirty = s.rasterizerDirty = true;
		}
		// The part this clear leaves alone keeps what the last clear of it left.
		Texture2D::Cleared held = cleared;
		// Here cleared refers to the texture's own record, so the copy is taken before the write
		// is reported.
		texture.written();
		record(held);
		cleared = held;
	}

	void Context::DiscardView(const std::shared_ptr<RenderTargetView>& view)
	{
		if (view && view->texture())
		{
			// Drops an owed clear, as the contents no longer matter, and reports a write so that
			// the target does not count as holding its last clear.
			view->texture()->m_pendingClear = {};
			view->texture()->written();
		}
	}

	void Context::LeaveClearToDraw(const std::shared_ptr<RenderTargetView>& view)
	{
		if (view && view->texture())
		{
			// Unlike DiscardView this reports no write, so m_cleared still names the clear colour
			// although the clear is not made. It is up to the draw that follows to make that true,
			// by putting the colour wherever it draws nothing else.
			view->texture()->m_pendingClear = {};
		}
	}

	int32_t Context::Map(const std::shared_ptr<Buffer>& buffer, const MapType type, MappedSubresource& out)
	{
		// Emptied first, so a failed call leaves no stale pointer with the caller.
		out = {};
		if (!buffer || (type != MapType::WriteDiscard && type != MapType::WriteNoOverwrite)
			|| buffer->desc().usage != Usage::Dynamic)
		{
			return Result::InvalidArgument;
		}
		// This binding point is part of neither the vertex array nor the draw state, so mapping
		// disturbs no recorded binding.
		glBindBuffer(GL_COPY_WRITE_BUFFER, buffer->m_name);
		// WriteDiscard gives up the old contents, so the driver can hand out fresh storage instead
		// of waiting. WriteNoOverwrite does not wait either but keeps the contents: the caller
		// must not write where queued draws still read.
		const GLbitfield access = GL_MAP_WRITE_BIT
			| (type == MapType::WriteDiscard ? GL_MAP_INVALIDATE_BUFFER_BIT : GL_MAP_UNSYNCHRONIZED_BIT);
		out.data = glMapBufferRange(GL_COPY_WRITE_BUFFER, 0, buffer->desc().byteWidth, access);
		out.rowPitch = buffer->desc().byteWidth;
		glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
		return out.data ? Result::Ok : Result::Fail;
	}

	void Context::Unmap(const std::shared_ptr<Buffer>& buffer)
	{
		if (!buffer)
		{
			return;
		}
		glBindBuffer(GL_COPY_WRITE_BUFFER, buffer->m_name);
		glUnmapBuffer(GL_COPY_WRITE_BUFFER);
		glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
	}

	int32_t Context::Map(const std::shared_ptr<Texture2D>& staging, const MapType type, bool, MappedSubresource& out)
	{
		out = {};
		if (!staging || staging->desc().usage != Usage::Staging)
		{
			return Result::InvalidArgument;
		}
		const bool wantsRead = type == MapType::Read || type == MapType::ReadWrite;
		const bool wantsWrite = type == MapType::Write || type == MapType::ReadWrite;
		// Each direction asked for must be allowed by the texture's CPU access. A type that is
		// neither read nor write here, such as WriteDiscard, is refused.
		if ((wantsRead && !(staging->desc().cpuAccess & CpuAccess::Read))
			|| (wantsWrite && !(staging->desc().cpuAccess & CpuAccess::Write)) || (!wantsRead && !wantsWrite))
		{
			return Result::InvalidArgument;
		}
		// Staging textures keep their pixels in process memory, so mapping hands out that memory
		// with no GL call and no wait. Rows are rowPitch bytes apart.
		out.data = staging->m_memory.data();
		out.rowPitch = staging->m_rowPitch;
		return Result::Ok;
	}

	// Nothing to do: the mapped pointer was the staging memory itself, so writes are already in
	// place.
	void Context::Unmap(const std::shared_ptr<Texture2D>&)
	{
	}

	void Context::CopyResource(const std::shared_ptr<Texture2D>& dst, const std::shared_ptr<Texture2D>& src)
	{
		// Size and format must match exactly; otherwise nothing is copied.
		if (!dst || !src || dst->desc().width != src->desc().width || dst->desc().height != src->desc().height
			|| dst->desc().format != src->desc().format)
		{
			return;
		}
		Box box;
		box.right = src->desc().width;
		box.bottom = src->desc().height;
		CopySubresourceRegion(dst, 0, 0, src, box);
	}

	// Copies box of src to x, y in dst by one of four routes, depending on which side is staging
	// memory: upload, readback, row copies in memory, or a blit between GL textures. A region that
	// does not fit is refused whole and not cropped: a box 250 wide placed at x 10 in a texture
	// 256 wide copies nothing.
	void Context::CopySubresourceRegion(const std::shared_ptr<Texture2D>& dst, const uint32_t x, const uint32_t y,
		const std::shared_ptr<Texture2D>& src, const Box& box)
	{
		if (!dst || !src || box.right <= box.left || box.bottom <= box.top
			|| box.right > src->desc().width || box.bottom > src->desc().height
			|| x + (box.right - box.left) > dst->desc().width || y + (box.bottom - box.top) > dst->desc().height
			|| dst->desc().format != src->desc().format)
		{
			return;
		}
		// A present still queued from dst has to show the old pixels, so it is made before they
		// are overwritten.
		dst->makeQueuedPresent();
		dst->written();
		GLFormat format;
		if (!TextureFormat(src->desc().format, format))
		{
			return;
		}
		const GLsizei w = static_cast<GLsizei>(box.right - box.left);
		const GLsizei h = static_cast<GLsizei>(box.bottom - box.top);
		const uint32_t pixelSize = FormatSize(src->desc().format);
		Impl& s = *m_impl;
		const bool srcStaging = src->desc().usage == Usage::Staging;
		const bool dstStaging = dst->desc().usage == Usage::Staging;

		if (srcStaging && !dstStaging)
		{
			if (dst->multisampled())
			{
				return;
			}
			// The unit must stay outside those applyResources uses, because this binding bypasses
			// its record of applied names.
			glActiveTexture(GL_TEXTURE0 + 40);
			glBindTexture(GL_TEXTURE_2D, dst->glName());
			glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
			// GL counts row length in pixels: a pitch of 1024 bytes at 4 bytes a pixel gives 256.
			// Padding at row ends is thereby skipped.
			glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(src->m_rowPitch / pixelSize));
			const uint8_t* data = src->m_memory.data() + static_cast<size_t>(box.top) * src->m_rowPitch
				+ static_cast<size_t>(box.left) * pixelSize;
			glTexSubImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(x), static_cast<GLint>(y), w, h, format.format,
				format.type, data);
			// Pixel store settings are global to the context, so later uploads would otherwise
			// inherit this row length.
			glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
			glBindTexture(GL_TEXTURE_2D, 0);
			return;
		}

		if (!srcStaging && dstStaging)
		{
			// glReadPixels cannot read a multisampled framebuffer, and the texture is attached
			// below as colour, which a depth format cannot be.
			if (src->multisampled() || format.depth)
			{
				return;
			}
			glBindFramebuffer(GL_READ_FRAMEBUFFER, s.scratchReadFbo);
			Attach(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, src.get());
			glReadBuffer(GL_COLOR_ATTACHMENT0);
			glPixelStorei(GL_PACK_ALIGNMENT, 1);
			uint8_t* out = dst->m_memory.data() + static_cast<size_t>(y) * dst->m_rowPitch
				+ static_cast<size_t>(x) * pixelSize;
			if (format.type == GL_HALF_FLOAT)
			{
				// Float targets are read as floats, then stored as the halves the format holds.
				std::vector<float> floats(static_cast<size_t>(w) * h * 4);
				// No pack row length is set on this path, so the floats arrive without gaps, w
				// times 4 to a row; the loop then spreads the rows by the staging pitch.
				glReadPixels(static_cast<GLint>(box.left), static_cast<GLint>(box.top), w, h, GL_RGBA, GL_FLOAT, floats.data());
				for (GLsizei row = 0; row < h; ++row)
				{
					auto* halves = reinterpret_cast<uint16_t*>(out + static_cast<size_t>(row) * dst->m_rowPitch);
					for (GLsizei i = 0; i < w * 4; ++i)
					{
						halves[i] = FloatToHalf(floats[static_cast<size_t>(row) * w * 4 + i]);
					}
				}
			}
			else
			{
				glPixelStorei(GL_PACK_ROW_LENGTH, static_cast<GLint>(dst->m_rowPitch / pixelSize));
				// Reads straight into staging memory, so the call waits until the GPU has finished
				// drawing the source.
				glReadPixels(static_cast<GLint>(box.left), static_cast<GLint>(box.top), w, h, format.format, format.type, out);
				glPixelStorei(GL_PACK_ROW_LENGTH, 0);
			}
			Attach(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, nullptr);
			glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
			return;
		}

		if (srcStaging && dstStaging)
		{
			for (GLsizei row = 0; row < h; ++row)
			{
				// Goes row by row because the two pitches can differ; only w pixels of each row
				// are touched.
				std::memcpy(dst->m_memory.data() + static_cast<size_t>(y + row) * dst->m_rowPitch + x * pixelSize,
					src->m_memory.data() + static_cast<size_t>(box.top + row) * src->m_rowPitch + box.left * pixelSize,
					static_cast<size_t>(w) * pixelSize);
			}
			return;
		}

		// GPU to GPU through a blit of equal-sized rectangles.
		if (src->multisampled() != dst->multisampled() && !(src->multisampled() && !dst->multisampled()))
		{
			// Reached for a single-sampled source and a multisampled destination. The opposite mix
			// passes, and the blit then resolves the samples, which ResolveSubresource relies on.
			return;
		}
		const GLenum attachment = format.depth ? GL_DEPTH_STENCIL_ATTACHMENT : GL_COLOR_ATTACHMENT0;
		glBindFramebuffer(GL_READ_FRAMEBUFFER, s.scratchReadFbo);
		Attach(GL_READ_FRAMEBUFFER, attachment, src.get());
		glBindFramebuffer(GL_DRAW_FRAMEBUFFER, s.scratchFbo);
		Attach(GL_DRAW_FRAMEBUFFER, attachment, dst.get());
		if (!format.depth)
		{
			glReadBuffer(GL_COLOR_ATTACHMENT0);
			const GLenum buffer = GL_COLOR_ATTACHMENT0;
			glDrawBuffers(1, &buffer);
		}
		// The scissor crops blits as well.
		glDisable(GL_SCISSOR_TEST);
		glColorMaski(0, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
		glDepthMask(GL_TRUE);
		glStencilMask(0xFF);
		// Both rectangles are w by h, so nothing is scaled. GL demands GL_NEAREST for depth and
		// stencil.
		glBlitFramebuffer(static_cast<GLint>(box.left), static_cast<GLint>(box.top), static_cast<GLint>(box.right),
			static_cast<GLint>(box.bottom), static_cast<GLint>(x), static_cast<GLint>(y), static_cast<GLint>(x) + w,
			static_cast<GLint>(y) + h, format.depth ? GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT : GL_COLOR_BUFFER_BIT,
			GL_NEAREST);
		Attach(GL_READ_FRAMEBUFFER, attachment, nullptr);
		Attach(GL_DRAW_FRAMEBUFFER, attachment, nullptr);
		glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
		// The blit changed the draw framebuffer, the scissor switch and all write masks, so every
		// group that holds one of them is applied again.
		s.framebufferDirty = s.rasterizerDirty = s.blendDirty = s.depthDirty = true;
	}

	void Context::ResolveSubresource(const std::shared_ptr<Texture2D>& dst, const std::shared_ptr<Texture2D>& src)
	{
		// The destination must be single-sampled; a single-sampled source is simply copied. The
		// size is left to the copy, which refuses a source larger than the destination.
		if (!dst || !src || dst->multisampled())
		{
			return;
		}
		Box box;
		box.right = src->desc().width;
		box.bottom = src->desc().height;
		CopySubresourceRegion(dst, 0, 0, src, box);
	}

	// For code that has bound a draw framebuffer of its own or changed the scissor or colour
	// masks: the next draw sets them again. Depth and stencil state is not marked, so a caller
	// that changes it is not covered.
	void Context::resetFramebufferBinding()
	{
		m_impl->framebufferDirty = true;
		m_impl->rasterizerDirty = true;
		m_impl->blendDirty = true;
	}
}
