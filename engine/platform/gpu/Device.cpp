// Device: creation of textures, views, buffers, states, input layouts and shaders over GL.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <utility>
#include <map>
#include <malloc.h>
#include "engine/platform/gpu/GLFormats.hpp"
#include "engine/platform/gpu/GLProgram.hpp"
#include "engine/platform/gpu/Gpu.hpp"

namespace orx::platform::gpu
{
	namespace
	{
		// Device uploads use a unit no shader slot reaches, so the context's bindings stay valid.
		constexpr GLenum ScratchUnit = GL_TEXTURE0 + 40;

		// Halves both sides until each is 1, holding a side that gets there first at 1. A 256 by
		// 64 texture needs 8 halvings of its longer side and so has 9 levels; 5 by 3 goes to 2 by
		// 1 and 1 by 1, which makes 3.
		uint32_t FullMipCount(uint32_t w, uint32_t h)
		{
			uint32_t levels = 1;
			while (w > 1 || h > 1)
			{
				w = std::max(1u, w / 2);
				h = std::max(1u, h / 2);
				++levels;
			}
			return levels;
		}

		// Mesa's software rasterizer allocates the shaded vertices of every draw (a few hundred
		// kilobytes for a sphere) and the binned triangles of every frame (tens of megabytes in
		// 64-kilobyte blocks), and frees them after. With the heap's default thresholds such blocks are
		// mapped, or the heap trimmed and grown again, so every draw touches fresh pages; fixed
		// thresholds keep the freed pages for the next frame.
		void KeepFreedHeapPages()
		{
			// The thresholds belong to the whole process, so the static initializer sets them
			// once, however many devices are initialized.
			static const bool once = [] {
				mallopt(M_MMAP_THRESHOLD, 32 << 20);
				mallopt(M_TRIM_THRESHOLD, 256 << 20);
				return true;
			}();
			(void)once;
		}

		// The storage of every level of the texture bound on the scratch unit, with the initial
		// contents where given.
		void AllocateLevels(const Texture2D& texture, const GLFormat& format, const SubresourceData* initial)
		{
			const Texture2DDesc& desc = texture.desc();
			// Multisample storage has a single level and its GL call takes no client data, so this
			// path ends before the level loop.
			if (desc.sample.count > 1)
			{
				glTexImage2DMultisample(GL_TEXTURE_2D_MULTISAMPLE, static_cast<GLsizei>(desc.sample.count), format.internal,
					static_cast<GLsizei>(desc.width), static_cast<GLsizei>(desc.height), GL_TRUE);
				return;
			}
			const uint32_t pixelSize = FormatSize(desc.format);
			// GL's default alignment of 4 would expect padded rows: three one-byte pixels would be
			// read as 4 bytes a row instead of 3.
			glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
			uint32_t w = desc.width;
			uint32_t h = desc.height;
			for (uint32_t level = 0; level < desc.mipLevels; ++level)
			{
				// The array is indexed by level, so a caller that passes one must supply an entry
				// for each of the mipLevels levels. An entry with null data still gets storage,
				// with undefined contents.
				const SubresourceData* data = (initial && initial[level].data) ? &initial[level] : nullptr;
				// GL counts the row length in pixels while rowPitch is in bytes: 1024 bytes at 4
				// bytes a pixel gives 256. The pitch has to be a multiple of the pixel size for
				// this to be exact. Zero tells GL that rows are as long as the level is wide.
				glPixelStorei(GL_UNPACK_ROW_LENGTH,
					(data && data->rowPitch && pixelSize) ? static_cast<GLint>(data->rowPitch / pixelSize) : 0);
				glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), static_cast<GLint>(format.internal),
					static_cast<GLsizei>(w), static_cast<GLsizei>(h), 0, format.format, format.type,
					data ? data->data : nullptr);
				w = std::max(1u, w / 2);
				h = std::max(1u, h / 2);
			}
			// The row length is context state; left set, it would skew the next upload that
			// expects tightly packed rows.
			glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
		}
	}

	// Does the allocation that createTexture2D put off for a texture marked m_storagePending. The
	// GL name already exists and has its parameters, so just the levels are added. It must run
	// before applyPendingClear, because glClearTexImage fails on a level that has no storage. The
	// scratch unit is still the active one on return.
	void Texture2D::makeStorage() const
	{
		m_storagePending = false;
		GLFormat format;
		TextureFormat(m_desc.format, format);
		const GLenum target = multisampled() ? GL_TEXTURE_2D_MULTISAMPLE : GL_TEXTURE_2D;
		glActiveTexture(ScratchUnit);
		glBindTexture(target, m_name);
		AllocateLevels(*this, format, nullptr);
		glBindTexture(target, 0);
	}

	// Turns the recorded clear into one glClearTexImage on level 0, without a framebuffer. The
	// format decides which part counts: a depth format uses the depth and stencil values, any
	// other format the colour, and a part that doesn't fit the format is dropped.
	void Texture2D::applyPendingClear() const
	{
		GLFormat format;
		TextureFormat(m_desc.format, format);
		// Taking the record out and leaving a default one in its place keeps the same clear from
		// being applied again over later drawing.
		const Cleared clear = std::exchange(m_pendingClear, {});
		if (format.depth && (clear.depth || clear.stencil))
		{
			// What one clear left unset stays as fresh storage has it.
			const struct { float depth; uint32_t stencil; } value = { clear.depth ? clear.depthValue : 0.0f,
				clear.stencil ? clear.stencilValue : 0u };
			// The struct has the memory layout that GL_FLOAT_32_UNSIGNED_INT_24_8_REV describes: a
			// 32-bit float, then a 32-bit word with the stencil in its low 8 bits. A clear of
			// depth 1 alone therefore sends 1.0 and 0.
			glClearTexImage(m_name, 0, GL_DEPTH_STENCIL, GL_FLOAT_32_UNSIGNED_INT_24_8_REV, &value);
		}
		else if (!format.depth && clear.colour)
		{
			glClearTexImage(m_name, 0, GL_RGBA, GL_FLOAT, clear.colourValue);
		}
	}

	// One counter serves all textures and threads. It is incremented before it is returned, so the
	// first version is 1 and 0 can stand for no version yet.
	uint64_t Texture2D::NextVersion()
	{
		static std::atomic<uint64_t> next{ 0 };
		return ++next;
	}

	// A staging texture keeps its pixels in m_memory and has no GL name, so there is nothing to
	// delete for it. For the others the context has to be current here.
	Texture2D::~Texture2D()
	{
		if (m_name)
		{
			glDeleteTextures(1, &m_name);
		}
	}

	Buffer::~Buffer()
	{
		if (m_name)
		{
			glDeleteBuffers(1, &m_name);
		}
	}

	SamplerState::~SamplerState()
	{
		if (m_name)
		{
			glDeleteSamplers(1, &m_name);
		}
	}

	// GL keeps a deleted shader alive while it is attached to a program, so programs that still
	// have it attached stay usable.
	Shader::~Shader()
	{
		if (m_name)
		{
			glDeleteShader(m_name);
		}
	}

	// Fixes the attribute number of each semantic, so a layout can be built without asking a
	// linked program. An unknown semantic gives -1, which createInputLayout refuses.
	int32_t AttributeLocation(const std::string& semantic)
	{
		static const std::map<std::string, int32_t> locations = {
			{ "POSITION", 0 }, { "NORMAL", 1 }, { "TEXCOORD", 2 }, { "COLOR", 3 },
		};
		const auto it = locations.find(semantic);
		return it == locations.end() ? -1 : it->second;
	}

	// The driver's error messages name the call that raised the error ("GL_INVALID_ENUM in
	// glEnable(0xffff)"); they arrive on the thread of that call.
	struct DebugOutput
	{
		// GL hands back the pointer that init registered, as pointer to const, hence the cast. A
		// negative length means that the text ends with a null character.
		static void GLAPIENTRY Message(GLenum, const GLenum type, GLuint, GLenum, const GLsizei length,
			const GLchar* text, const void* device)
		{
			if (type == GL_DEBUG_TYPE_ERROR && text && device)
			{
				const_cast<Device*>(static_cast<const Device*>(device))->recordError(
					length >= 0 ? std::string(text, static_cast<size_t>(length)) : std::string(text));
			}
		}
	};

	namespace
	{
		// Bounds both the memory and the linear search in recordError, as the list of reported
		// lines isn't emptied by takeErrors.
		constexpr size_t MaxReportedErrors = 64;

		std::string ErrorName(const GLenum code)
		{
			switch (code)
			{
			case GL_INVALID_ENUM: return "GL_INVALID_ENUM";
			case GL_INVALID_VALUE: return "GL_INVALID_VALUE";
			case GL_INVALID_OPERATION: return "GL_INVALID_OPERATION";
			case GL_INVALID_FRAMEBUFFER_OPERATION: return "GL_INVALID_FRAMEBUFFER_OPERATION";
			case GL_OUT_OF_MEMORY: return "GL_OUT_OF_MEMORY";
			case GL_STACK_OVERFLOW: return "GL_STACK_OVERFLOW";
			case GL_STACK_UNDERFLOW: return "GL_STACK_UNDERFLOW";
			default:
			{
				// A code outside the list is written in hexadecimal: 0x0507 becomes "GL error
				// 0x0507", 15 characters, well inside the buffer.
				char text[32];
				std::snprintf(text, sizeof(text), "GL error 0x%04X", static_cast<unsigned>(code));
				return text;
			}
			}
		}
	}

	Device::~Device()
	{
		// Without the flag init registered no callback, and the query below may not exist in this
		// context.
		if (!m_debugOutput)
		{
			return;
		}
		// Only the callback of this device's own context points here.
		void* owner = nullptr;
		glGetPointerv(GL_DEBUG_CALLBACK_USER_PARAM, &owner);
		if (owner == this)
		{
			glDebugMessageCallback(nullptr, nullptr);
		}
	}

	// Keeps two lists: m_reportedErrors remembers the distinct lines seen so far, m_errors holds
	// those not yet taken. An error repeated every frame is thus delivered once, even after
	// takeErrors has emptied the second list. After 64 distinct lines further ones are dropped.
	void Device::recordError(const std::string& line)
	{
		if (m_reportedErrors.size() >= MaxReportedErrors
			|| std::find(m_reportedErrors.begin(), m_reportedErrors.end(), line) != m_reportedErrors.end())
		{
			return;
		}
		m_reportedErrors.push_back(line);
		m_errors.push_back(line);
	}

	// Called before a creation's own GL calls, so that an error left by earlier work isn't
	// mistaken for a failure of the new resource. With debug output on, the callback has already
	// recorded the message, so the code is read just to clear it.
	void Device::collectPendingErrors()
	{
		const GLenum code = glGetError();
		if (code != GL_NO_ERROR && !m_debugOutput)
		{
			recordError(ErrorName(code));
		}
	}

	std::vector<std::string> Device::takeErrors()
	{
		return std::exchange(m_errors, {});
	}

	// Needs a current context and has to run before resources are created: createTexture2D relies
	// on m_maxSamples and m_clearTexture, createSamplerState on m_anisotropy.
	bool Device::init()
	{
		// epoxy reports the version as ten times the major number plus the minor, so 45 is GL 4.5,
		// where clip control became core.
		if (!epoxy_has_gl_extension("GL_ARB_clip_control") && epoxy_gl_version() < 45)
		{
			return false;
		}
		if (epoxy_gl_version() >= 43 || epoxy_has_gl_extension("GL_KHR_debug"))
		{
			glEnable(GL_DEBUG_OUTPUT);
			// Synchronous output runs the callback inside the failing call, on its thread.
			// recordError changes its lists without a lock and depends on this.
			glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
			// The order matters: everything is silenced first, then errors are let through.
			// Reversed, this call would silence the errors too.
			glDebugMessageControl(GL_DONT_CARE, GL_DONT_CARE, GL_DONT_CARE, 0, nullptr, GL_FALSE);
			glDebugMessageControl(GL_DONT_CARE, GL_DEBUG_TYPE_ERROR, GL_DONT_CARE, 0, nullptr, GL_TRUE);
			glDebugMessageCallback(&DebugOutput::Message, this);
			m_debugOutput = true;
		}
		// Puts the window origin at the top and maps clip depth 0 to 1 straight to the depth
		// buffer. With GL's default range, a clip depth of 0 would be stored as 0.5.
		glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
		if (isSoftware())
		{
			KeepFreedHeapPages();
		}
		glGetIntegerv(GL_MAX_SAMPLES, &m_maxSamples);
		// Decides whether createTexture2D may postpone storage; the pending clear needs
		// glClearTexImage.
		m_clearTexture = epoxy_gl_version() >= 44 || epoxy_has_gl_extension("GL_ARB_clear_texture");
		m_anisotropy = epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic")
			|| epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic");
		return glGetError() == GL_NO_ERROR;
	}

	// An empty string stands for a missing name. It matches none of the software names, so such a
	// renderer counts as hardware.
	std::string Device::rendererName() const
	{
		const auto* text = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
		return text ? text : "";
	}

	std::string Device::versionName() const
	{
		const auto* text = reinterpret_cast<const char*>(glGetString(GL_VERSION));
		return text ? text : "";
	}

	namespace
	{
		std::atomic<bool> g_rendererTakenForHardware{ false };
	}

	bool IsSoftwareRenderer(const std::string& name)
	{
		return name.find("llvmpipe") != std::string::npos || name.find("softpipe") != std::string::npos
			|| name.find("Software") != std::string::npos;
	}

	// Applies to all devices of the process. init and createSamplerState each ask isSoftware at
	// the moment they run, so a later change affects neither a finished init nor existing
	// samplers.
	void SetRendererTakenForHardware(const bool taken)
	{
		g_rendererTakenForHardware.store(taken);
	}

	int32_t Device::varyingVectors() const
	{
		return VaryingVectors();
	}

	bool Device::isSoftware() const
	{
		return !g_rendererTakenForHardware.load() && IsSoftwareRenderer(rendererName());
	}

	// A texture takes one of three paths: staging textures live in plain memory, some render
	// targets get a GL name now and storage later, and the rest are allocated at once. On failure
	// out stays null, and the local pointer's destructor deletes a GL name already made.
	int32_t Device::createTexture2D(const Texture2DDesc& descIn, const SubresourceData* initial,
		std::shared_ptr<Texture2D>& out)
	{
		// A new resource is a program loading, which may take a while: the window gets the
		// queued picture first.
		makeQueuedPresent();
		out.reset();
		Texture2DDesc desc = descIn;
		GLFormat format;
		GLint maxSize = 0;
		glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
		if (desc.width == 0 || desc.height == 0 || desc.arraySize != 1 || !TextureFormat(desc.format, format)
			|| desc.width > static_cast<uint32_t>(maxSize) || desc.height > static_cast<uint32_t>(maxSize)
			|| desc.sample.count == 0)
		{
			return Result::InvalidArgument;
		}
		if (desc.mipLevels == 0)
		{
			desc.mipLevels = FullMipCount(desc.width, desc.height);
		}
		// A longer chain would ask for levels beyond 1 by 1: 256 by 256 allows at most 9.
		// Immutable contents must come with the creation, and multisample textures are held to one
		// level and the driver's sample limit.
		if (desc.mipLevels > FullMipCount(desc.width, desc.height)
			|| (desc.usage == Usage::Immutable && !initial)
			|| (desc.sample.count > 1 && (desc.mipLevels != 1 || static_cast<int32_t>(desc.sample.count) > m_maxSamples)))
		{
			return Result::InvalidArgument;
		}
		auto texture = std::make_shared<Texture2D>();
		texture->m_desc = desc;
		const uint32_t pixelSize = FormatSize(desc.format);

		if (desc.usage == Usage::Staging)
		{
			if (desc.sample.count != 1 || desc.bindFlags != 0)
			{
				return Result::InvalidArgument;
			}
			texture->m_rowPitch = desc.width * pixelSize;
			// Widening to size_t before multiplying matters: 16384 by 16384 pixels of 16 bytes
			// come to exactly 2 to the power 32, which would wrap to 0 in 32 bits.
			texture->m_memory.assign(static_cast<size_t>(texture->m_rowPitch) * desc.height, 0);
			if (initial && initial->data)
			{
				const uint32_t pitch = initial->rowPitch ? initial->rowPitch : texture->m_rowPitch;
				// Rows are copied singly because the source may be padded while m_memory is tight.
				// With 3 pixels of 4 bytes and a source pitch of 16, row 2 is read from byte 32
				// and written to byte 24.
				for (uint32_t y = 0; y < desc.height; ++y)
				{
					std::memcpy(texture->m_memory.data() + static_cast<size_t>(y) * texture->m_rowPitch,
						static_cast<const uint8_t*>(initial->data) + static_cast<size_t>(y) * pitch, texture->m_rowPitch);
				}
			}
			out = std::move(texture);
			return Result::Ok;
		}

		collectPendingErrors();
		glActiveTexture(ScratchUnit);
		glGenTextures(1, &texture->m_name);
		// Storage waits for makeStorage when there is nothing to upload, the texture can be drawn
		// to and a clear can be applied without a framebuffer. The name is still bound below,
		// since parameters can be set before storage exists.
		texture->m_storagePending = m_clearTexture && !initial && desc.usage == Usage::Default
			&& (desc.bindFlags & (Bind::RenderTarget | Bind::DepthStencil));
		const GLenum target = texture->multisampled() ? GL_TEXTURE_2D_MULTISAMPLE : GL_TEXTURE_2D;
		glBindTexture(target, texture->m_name);
		if (!texture->m_storagePending)
		{
			AllocateLevels(*texture, format, initial);
		}
		// Multisample textures have no filter state, and setting it would raise a GL error that
		// the check below takes for a failed creation.
		if (!texture->multisampled())
		{
			// Incomplete chains sample black: the last level is the last one given.
			glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
			glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(desc.mipLevels - 1));
			// These filters count when no sampler object is bound to the unit. GL's own default
			// expects mipmaps, hence the plain linear filter for a single level.
			glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, desc.mipLevels > 1 ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
			glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
			if (format.alphaOnly)
			{
				// The single channel is stored as red; the swizzle makes shaders read it as alpha,
				// with zero for the colour.
				const GLint swizzle[4] = { GL_ZERO, GL_ZERO, GL_ZERO, GL_RED };
				glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
			}
		}
		glBindTexture(target, 0);
		if (glGetError() != GL_NO_ERROR)
		{
			return Result::Fail;
		}
		out = std::move(texture);
		return Result::Ok;
	}

	int32_t Device::createShaderResourceView(const std::shared_ptr<Texture2D>& texture,
		std::shared_ptr<ShaderResourceView>& out)
	{
		out.reset();
		// A staging texture has no GL name and is refused here, as in the two view methods below.
		if (!texture || !texture->m_name || !(texture->m_desc.bindFlags & Bind::ShaderResource))
		{
			return Result::InvalidArgument;
		}
		out = std::make_shared<ShaderResourceView>();
		out->m_texture = texture;
		return Result::Ok;
	}

	int32_t Device::createRenderTargetView(const std::shared_ptr<Texture2D>& texture,
		std::shared_ptr<RenderTargetView>& out)
	{
		out.reset();
		GLFormat format;
		// The format is looked up again for its depth flag: depth formats are refused here and
		// required by createDepthStencilView.
		if (!texture || !texture->m_name || !(texture->m_desc.bindFlags & Bind::RenderTarget)
			|| !TextureFormat(texture->m_desc.format, format) || format.depth)
		{
			return Result::InvalidArgument;
		}
		out = std::make_shared<RenderTargetView>();
		out->m_texture = texture;
		return Result::Ok;
	}

	int32_t Device::createDepthStencilView(const std::shared_ptr<Texture2D>& texture,
		std::shared_ptr<DepthStencilView>& out)
	{
		out.reset();
		GLFormat format;
		if (!texture || !texture->m_name || !(texture->m_desc.bindFlags & Bind::DepthStencil)
			|| !TextureFormat(texture->m_desc.format, format) || !format.depth)
		{
			return Result::InvalidArgument;
		}
		out = std::make_shared<DepthStencilView>();
		out->m_texture = texture;
		return Result::Ok;
	}

	int32_t Device::createBuffer(const BufferDesc& desc, const void* initial, std::shared_ptr<Buffer>& out)
	{
		makeQueuedPresent();
		out.reset();
		// Constant buffers must be a multiple of 16 bytes long: 32 is accepted, 20 is refused.
		if (desc.byteWidth == 0 || (desc.usage == Usage::Immutable && !initial)
			|| ((desc.bindFlags & Bind::ConstantBuffer) && desc.byteWidth % 16 != 0))
		{
			return Result::InvalidArgument;
		}
		collectPendingErrors();
		auto buffer = std::make_shared<Buffer>();
		buffer->m_desc = desc;
		glGenBuffers(1, &buffer->m_name);
		// This target takes no part in drawing, so the upload leaves the vertex, index and uniform
		// bindings alone. Binding as an index buffer would change the current vertex array.
		glBindBuffer(GL_COPY_WRITE_BUFFER, buffer->m_name);
		// A null initial pointer reserves the bytes with undefined contents.
		glBufferData(GL_COPY_WRITE_BUFFER, desc.byteWidth, initial,
			desc.usage == Usage::Dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
		glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
		if (glGetError() != GL_NO_ERROR)
		{
			return Result::Fail;
		}
		out = std::move(buffer);
		return Result::Ok;
	}

	int32_t Device::createBlendState(const BlendDesc& desc, std::shared_ptr<BlendState>& out)
	{
		// No combination is refused and no GL call is made here; the description is just stored on
		// the object.
		out = std::make_shared<BlendState>();
		out->m_desc = desc;
		return Result::Ok;
	}

	int32_t Device::createDepthStencilState(const DepthStencilDesc& desc, std::shared_ptr<DepthStencilState>& out)
	{
		out.reset();
		if (desc.depthWriteMask != 0 && desc.depthWriteMask != 1)
		{
			return Result::InvalidArgument;
		}
		out = std::make_shared<DepthStencilState>();
		out->m_desc = desc;
		return Result::Ok;
	}

	int32_t Device::createRasterizerState(const RasterizerDesc& desc, std::shared_ptr<RasterizerState>& out)
	{
		out.reset();
		// The range test on cull relies on None being the lowest and Back the highest enumerator.
		if ((desc.fill != Fill::Solid && desc.fill != Fill::Wireframe) || desc.cull < Cull::None || desc.cull > Cull::Back)
		{
			return Result::InvalidArgument;
		}
		out = std::make_shared<RasterizerState>();
		out->m_desc = desc;
		return Result::Ok;
	}

	int32_t Device::createSamplerState(const SamplerDesc& desc, std::shared_ptr<SamplerState>& out)
	{
		out.reset();
		GLenum minFilter = 0;
		GLenum magFilter = 0;
		bool anisotropic = false;
		Filter(desc.filter, minFilter, magFilter, anisotropic);
		// The anisotropy limit is checked just for anisotropic filters; for others the field is
		// ignored and may hold anything.
		if (anisotropic && (desc.maxAnisotropy < 1 || desc.maxAnisotropy > 16))
		{
			return Result::InvalidArgument;
		}
		auto sampler = std::make_shared<SamplerState>();
		sampler->m_desc = desc;
		glGenSamplers(1, &sampler->m_name);
		const GLuint s = sampler->m_name;
		glSamplerParameteri(s, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(minFilter));
		glSamplerParameteri(s, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(magFilter));
		glSamplerParameteri(s, GL_TEXTURE_WRAP_S, static_cast<GLint>(AddressMode(desc.addressU)));
		glSamplerParameteri(s, GL_TEXTURE_WRAP_T, static_cast<GLint>(AddressMode(desc.addressV)));
		glSamplerParameteri(s, GL_TEXTURE_WRAP_R, static_cast<GLint>(AddressMode(desc.addressW)));
		glSamplerParameterf(s, GL_TEXTURE_LOD_BIAS, desc.mipLodBias);
		glSamplerParameterf(s, GL_TEXTURE_MIN_LOD, desc.minLod);
		// 1000 is GL's own default maximum, far beyond any real mip chain, so an "unlimited" value
		// such as the largest float ends up there.
		glSamplerParameterf(s, GL_TEXTURE_MAX_LOD, std::min(desc.maxLod, 1000.0f));
		glSamplerParameterfv(s, GL_TEXTURE_BORDER_COLOR, desc.borderColor);
		// On a software renderer the requested count is kept in m_probes and the driver isn't
		// asked for anisotropy. On hardware without the extension, the sampler works with its
		// plain filters.
		if (anisotropic && isSoftware())
		{
			sampler->m_probes = desc.maxAnisotropy;
		}
		else if (anisotropic && m_anisotropy)
		{
			glSamplerParameterf(s, GL_TEXTURE_MAX_ANISOTROPY_EXT, static_cast<float>(desc.maxAnisotropy));
		}
		out = std::move(sampler);
		return Result::Ok;
	}

	// Shared by both shader kinds: checks the text, applies the macros and compiles. The reason
	// for a refusal is left in m_lastShaderLog, which is cleared first so that it can't show an
	// older failure.
	int32_t Device::createShader(const uint32_t stage, const void* bytes, const size_t size,
		const std::vector<ShaderMacro>& macros, uint32_t& name, std::string* kept)
	{
		name = 0;
		m_lastShaderLog.clear();
		if (!bytes || size == 0)
		{
			m_lastShaderLog = "empty shader";
			return Result::InvalidArgument;
		}
		const std::string text(static_cast<const char*>(bytes), size);
		// Searching backwards from position 0 tests the prefix alone. Even a leading space or
		// blank line is refused.
		if (text.rfind("#version", 0) != 0)
		{
			m_lastShaderLog = "not a GLSL program";
			return Result::InvalidArgument;
		}
		const std::string source = WithMacros(text, macros);
		if (!CompileStage(stage, stage == GL_FRAGMENT_SHADER ? WithSampling(source, 0) : source, name, m_lastShaderLog))
		{
			return Result::InvalidArgument;
		}
		// The caller gets the text with macros applied but before WithSampling, so the sampling
		// variant can be made again from it with another argument.
		if (kept)
		{
			*kept = source;
		}
		return Result::Ok;
	}

	int32_t Device::createVertexShader(const void* bytes, const size_t size, std::shared_ptr<VertexShader>& out,
		const std::vector<ShaderMacro>& macros)
	{
		out.reset();
		auto shader = std::make_shared<VertexShader>();
		const int32_t result = createShader(GL_VERTEX_SHADER, bytes, size, macros, shader->m_name);
		if (result < 0)
		{
			return result;
		}
		// Numbers are taken after a successful compile, from a counter shared with pixel shaders,
		// so a vertex and a pixel shader don't get the same one.
		shader->m_id = m_nextShaderId++;
		out = std::move(shader);
		return Result::Ok;
	}

	int32_t Device::createPixelShader(const void* bytes, const size_t size, std::shared_ptr<PixelShader>& out,
		const std::vector<ShaderMacro>& macros)
	{
		out.reset();
		auto shader = std::make_shared<PixelShader>();
		const int32_t result = createShader(GL_FRAGMENT_SHADER, bytes, size, macros, shader->m_name, &shader->m_source);
		if (result < 0)
		{
			return result;
		}
		shader->m_id = m_nextShaderId++;
		out = std::move(shader);
		return Result::Ok;
	}

	// Works in two passes: each element is translated to a GL attribute, then the inputs of the
	// vertex source are checked against the elements. The check runs one way, so a layout may hold
	// elements that the shader doesn't read.
	int32_t Device::createInputLayout(const InputElementDesc* elements, const uint32_t count, const void* vsBytes,
		const size_t vsSize, std::shared_ptr<InputLayout>& out)
	{
		out.reset();
		if (!elements || count == 0 || !vsBytes || vsSize == 0)
		{
			return Result::InvalidArgument;
		}
		auto layout = std::make_shared<InputLayout>();
		for (uint32_t i = 0; i < count; ++i)
		{
			GLint size = 0;
			GLenum type = 0;
			GLboolean normalized = GL_FALSE;
			const int32_t location = AttributeLocation(elements[i].semantic);
			// Vertex data comes from one buffer in slot 0, and each semantic exists once, so
			// TEXCOORD with index 1 is refused.
			if (elements[i].inputSlot != 0 || elements[i].semanticIndex != 0 || location < 0
				|| !AttributeFormat(elements[i].format, size, type, normalized))
			{
				return Result::InvalidArgument;
			}
			layout->m_elements.push_back({ elements[i].semantic, elements[i].format, elements[i].byteOffset,
				static_cast<uint32_t>(location), size, type, normalized == GL_TRUE });
		}
		std::vector<std::string> inputs;
		const std::string source(static_cast<const char*>(vsBytes), vsSize);
		if (!VertexInputs(source, inputs, m_lastShaderLog))
		{
			return Result::InvalidArgument;
		}
		for (const std::string& input : inputs)
		{
			// With POSITION and NORMAL in the layout, a shader that also reads TEXCOORD fails
			// here, and the log names that input.
			const bool fed = std::any_of(layout->m_elements.begin(), layout->m_elements.end(),
				[&](const InputLayout::Element& e) { return e.semantic == input; });
			if (!fed)
			{
				m_lastShaderLog = "vertex input " + input + " is not in the layout";
				return Result::InvalidArgument;
			}
		}
		out = std::move(layout);
		return Result::Ok;
	}

	// An unsupported sample count isn't an error: the result is Ok with levels at 0.
	// InvalidArgument is kept for an unknown format or a count of 0.
	int32_t Device::checkMultisampleQualityLevels(const uint32_t format, const uint32_t count, uint32_t& levels) const
	{
		levels = 0;
		GLFormat gl;
		if (!TextureFormat(format, gl) || count == 0)
		{
			return Result::InvalidArgument;
		}
		if (count == 1)
		{
			levels = 1;
			return Result::Ok;
		}
		// GL is asked first for the number of sample counts, then for the list. Starting at 0
		// leaves the list empty if the first query fails. If the driver lists 8, 4 and 2, a count
		// of 4 gives one level and a count of 3 gives none.
		GLint n = 0;
		glGetInternalformativ(GL_TEXTURE_2D_MULTISAMPLE, gl.internal, GL_NUM_SAMPLE_COUNTS, 1, &n);
		std::vector<GLint> counts(static_cast<size_t>(std::max(n, 0)));
		if (n > 0)
		{
			glGetInternalformativ(GL_TEXTURE_2D_MULTISAMPLE, gl.internal, GL_SAMPLES, n, counts.data());
		}
		if (std::find(counts.begin(), counts.end(), static_cast<GLint>(count)) != counts.end())
		{
			levels = 1;
		}
		return Result::Ok;
	}

	// A trial link: the program is deleted straight away, and the caller learns just whether the
	// pair fits together, with the linker's log.
	LinkResult Device::link(const VertexShader& vs, const PixelShader& ps) const
	{
		LinkResult result;
		const GLuint program = LinkProgram(vs.glName(), ps.glName(), result.log);
		result.linked = program != 0;
		if (program)
		{
			glDeleteProgram(program);
		}
		return result;
	}
}
