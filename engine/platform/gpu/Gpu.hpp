// platform::gpu: a Direct3D-11-shaped GPU layer over OpenGL 3.3 core. Objects are shared and
// carry the descriptor values the engine passes (DXGI formats, D3D11 enumerations); the context
// records what is bound and applies it to GL only when a draw or a clear needs it.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orx::platform::gpu
{
	// DXGI format numbers.
	namespace Format
	{
		constexpr uint32_t Unknown = 0;
		constexpr uint32_t R32G32B32A32_Float = 2;
		constexpr uint32_t R32G32B32_Float = 6;
		constexpr uint32_t R16G16B16A16_Float = 10;
		constexpr uint32_t R32G32_Float = 16;
		constexpr uint32_t R10G10B10A2_Unorm = 24;
		constexpr uint32_t R8G8B8A8_Unorm = 28;
		constexpr uint32_t R32_Float = 41;
		constexpr uint32_t R32_Uint = 42;
		constexpr uint32_t D24_Unorm_S8_Uint = 45;
		constexpr uint32_t R16_Uint = 57;
		constexpr uint32_t A8_Unorm = 65;
	}

	// Bytes per pixel of a colour or vertex format; 0 when unknown.
	uint32_t FormatSize(uint32_t format);

	enum class Usage : uint32_t { Default = 0, Immutable = 1, Dynamic = 2, Staging = 3 };

	namespace Bind
	{
		constexpr uint32_t VertexBuffer = 0x1;
		constexpr uint32_t IndexBuffer = 0x2;
		constexpr uint32_t ConstantBuffer = 0x4;
		constexpr uint32_t ShaderResource = 0x8;
		constexpr uint32_t RenderTarget = 0x20;
		constexpr uint32_t DepthStencil = 0x40;
	}

	namespace CpuAccess
	{
		constexpr uint32_t Write = 0x10000;
		constexpr uint32_t Read = 0x20000;
	}

	enum class MapType : uint32_t { Read = 1, Write = 2, ReadWrite = 3, WriteDiscard = 4, WriteNoOverwrite = 5 };

	namespace ClearFlag
	{
		constexpr uint32_t Depth = 0x1;
		constexpr uint32_t Stencil = 0x2;
	}

	// Results shaped like HRESULTs: negative is a failure.
	namespace Result
	{
		constexpr int32_t Ok = 0;
		constexpr int32_t Occluded = 0x087A0001;
		constexpr int32_t Fail = -1;
		constexpr int32_t InvalidArgument = -2;
		constexpr int32_t WasStillDrawing = -3;
		constexpr int32_t NotFound = -4;
	}

	struct SampleDesc
	{
		uint32_t count = 1;
		uint32_t quality = 0;
	};

	struct Texture2DDesc
	{
		uint32_t width = 0;
		uint32_t height = 0;
		uint32_t mipLevels = 1;
		uint32_t arraySize = 1;
		uint32_t format = Format::Unknown;
		SampleDesc sample;
		Usage usage = Usage::Default;
		uint32_t bindFlags = 0;
		uint32_t cpuAccess = 0;
		uint32_t miscFlags = 0;
	};

	struct SubresourceData
	{
		const void* data = nullptr;
		uint32_t rowPitch = 0;
	};

	struct MappedSubresource
	{
		void* data = nullptr;
		uint32_t rowPitch = 0;
	};

	struct BufferDesc
	{
		uint32_t byteWidth = 0;
		Usage usage = Usage::Default;
		uint32_t bindFlags = 0;
		uint32_t cpuAccess = 0;
	};

	struct Box
	{
		uint32_t left = 0, top = 0, front = 0, right = 0, bottom = 0, back = 1;
	};

	struct Viewport
	{
		float x = 0, y = 0, width = 0, height = 0, minDepth = 0, maxDepth = 1;
	};

	// D3D11_BLEND, D3D11_BLEND_OP
	struct RenderTargetBlendDesc
	{
		bool enable = false;
		int32_t src = 2, dst = 1, op = 1;
		int32_t srcAlpha = 2, dstAlpha = 1, opAlpha = 1;
		uint8_t writeMask = 15;
	};

	struct BlendDesc
	{
		bool alphaToCoverage = false;
		bool independentBlend = false;
		RenderTargetBlendDesc target[8];
	};

	// D3D11_STENCIL_OP, D3D11_COMPARISON_FUNC
	struct StencilOpDesc
	{
		int32_t fail = 1, depthFail = 1, pass = 1, func = 8;
	};

	struct DepthStencilDesc
	{
		bool depthEnable = true;
		int32_t depthWriteMask = 1; // 0 ZERO, 1 ALL
		int32_t depthFunc = 2; // LESS
		bool stencilEnable = false;
		uint8_t stencilReadMask = 0xFF;
		uint8_t stencilWriteMask = 0xFF;
		StencilOpDesc front;
		StencilOpDesc back;
	};

	namespace Fill { constexpr int32_t Wireframe = 2; constexpr int32_t Solid = 3; }
	namespace Cull { constexpr int32_t None = 1; constexpr int32_t Front = 2; constexpr int32_t Back = 3; }

	struct RasterizerDesc
	{
		int32_t fill = Fill::Solid;
		int32_t cull = Cull::Back;
		bool frontCounterClockwise = false;
		int32_t depthBias = 0;
		float depthBiasClamp = 0;
		float slopeScaledDepthBias = 0;
		bool depthClip = true;
		bool scissor = false;
		bool multisample = false;
		bool antialiasedLine = false;
	};

	// D3D11_FILTER, D3D11_TEXTURE_ADDRESS_MODE
	struct SamplerDesc
	{
		int32_t filter = 0x15;
		int32_t addressU = 3, addressV = 3, addressW = 3;
		float mipLodBias = 0;
		uint32_t maxAnisotropy = 1;
		int32_t comparison = 1;
		float borderColor[4] = { 0, 0, 0, 0 };
		float minLod = 0;
		float maxLod = 3.402823466e+38f;
	};

	struct InputElementDesc
	{
		const char* semantic = "";
		uint32_t semanticIndex = 0;
		uint32_t format = Format::Unknown;
		uint32_t inputSlot = 0;
		uint32_t byteOffset = 0;
	};

	class Device;
	class Context;
	class SwapChain;

	class Texture2D
	{
	public:
		~Texture2D();
		const Texture2DDesc& desc() const { return m_desc; }
		// Makes the storage of a target that has none yet; the context must be current. A draw
		// framebuffer does the clears the texture is owed in its own pass (Context).
		uint32_t drawName() const
		{
			if (m_storagePending)
			{
				makeStorage();
			}
			return m_name;
		}
		// The same, and gives the storage the clears it is owed.
		uint32_t glName() const
		{
			const uint32_t name = drawName();
			if (m_pendingClear.any())
			{
				makeQueuedPresent();
				applyPendingClear();
			}
			return name;
		}
		bool multisampled() const { return m_desc.sample.count > 1; }
		// False while a target made without contents has had no storage yet.
		bool hasStorage() const { return !m_storagePending; }
		// True while nothing has written the texture since a clear of its colour.
		bool holdsClearColour() const { return m_cleared.colour; }

	private:
		friend class Device;
		friend class Context;
		friend class SwapChain;
		// What the last clear left, while nothing has written the texture since: clearing again to
		// the same value changes no pixel and is skipped.
		struct Cleared
		{
			bool colour = false;
			float colourValue[4] = {};
			bool depth = false;
			float depthValue = 0;
			bool stencil = false;
			uint8_t stencilValue = 0;
			bool any() const { return colour || depth || stencil; }
		};
		void written() { m_cleared = {}; m_version = NextVersion(); }
		// Changes whenever the contents may have changed; unique over all textures.
		static uint64_t NextVersion();
		uint64_t m_version = NextVersion();
		Texture2DDesc m_desc;
		uint32_t m_name = 0; // GL texture; 0 for staging textures, which live in memory
		std::vector<uint8_t> m_memory; // staging contents, tightly packed rows
		uint32_t m_rowPitch = 0;
		Cleared m_cleared;
		// A render target or depth buffer made without contents gets its storage when a call
		// first needs the texture, not when it is made: one that is only ever cleared takes no
		// memory.
		void makeStorage() const;
		mutable bool m_storagePending = false;
		// Clears not yet done on the storage: a draw into the texture does them in its own
		// framebuffer, any other use (sampling, copies, reads) before it. What no clear set is zero
		// on storage made for them; on storage that holds pixels only whole clears are kept here.
		void applyPendingClear() const;
		mutable Cleared m_pendingClear;
		// Buffer 0 of a swap chain whose present is queued (SwapChain): whatever would change the
		// storage makes that present first.
		void makeQueuedPresent() const;
		SwapChain* m_queuedPresent = nullptr;
	};

	class ShaderResourceView
	{
	public:
		const std::shared_ptr<Texture2D>& texture() const { return m_texture; }
	private:
		friend class Device;
		std::shared_ptr<Texture2D> m_texture;
	};

	class RenderTargetView
	{
	public:
		const std::shared_ptr<Texture2D>& texture() const { return m_texture; }
	private:
		friend class Device;
		friend class SwapChain;
		std::shared_ptr<Texture2D> m_texture;
	};

	class DepthStencilView
	{
	public:
		const std::shared_ptr<Texture2D>& texture() const { return m_texture; }
	private:
		friend class Device;
		std::shared_ptr<Texture2D> m_texture;
	};

	class Buffer
	{
	public:
		~Buffer();
		const BufferDesc& desc() const { return m_desc; }
	private:
		friend class Device;
		friend class Context;
		BufferDesc m_desc;
		uint32_t m_name = 0;
		uint32_t m_target = 0;
	};

	class BlendState
	{
	public:
		const BlendDesc& desc() const { return m_desc; }
	private:
		friend class Device;
		BlendDesc m_desc;
	};

	class DepthStencilState
	{
	public:
		const DepthStencilDesc& desc() const { return m_desc; }
	private:
		friend class Device;
		DepthStencilDesc m_desc;
	};

	class RasterizerState
	{
	public:
		const RasterizerDesc& desc() const { return m_desc; }
	private:
		friend class Device;
		RasterizerDesc m_desc;
	};

	// On Mesa's software rasterizer an anisotropic sampler keeps GL's maximum anisotropy at 1 and
	// is served by the programs instead: a draw that samples it runs the variant of its program
	// that takes up to probes() trilinear probes along the footprint (GLProgram's WithSampling).
	// The rasterizer's own anisotropic filter integrates the whole footprint of every pixel, at
	// several times the cost. Elsewhere GL's anisotropic filtering is kept and probes() is 0.
	class SamplerState
	{
	public:
		~SamplerState();
		const SamplerDesc& desc() const { return m_desc; }
		uint32_t probes() const { return m_probes; }
	private:
		friend class Device;
		friend class Context;
		SamplerDesc m_desc;
		uint32_t m_name = 0;
		uint32_t m_probes = 0;
	};

	class InputLayout
	{
	public:
		// The attribute location and GL pointer format are resolved when the layout is made.
		struct Element
		{
			std::string semantic;
			uint32_t format = 0;
			uint32_t offset = 0;
			uint32_t location = 0;
			int32_t size = 0;
			uint32_t type = 0;
			bool normalized = false;
		};
		const std::vector<Element>& elements() const { return m_elements; }
	private:
		friend class Device;
		std::vector<Element> m_elements;
	};

	// A compiled GLSL stage; programs are linked per vertex/pixel pair when first drawn.
	class Shader
	{
	public:
		~Shader();
		uint32_t glName() const { return m_name; }
		uint64_t id() const { return m_id; }
	private:
		friend class Device;
		uint32_t m_name = 0;
		uint64_t m_id = 0;
	};

	// A name a shader's source is compiled with defined (D3D_SHADER_MACRO).
	struct ShaderMacro
	{
		std::string name;
		std::string definition;
	};

	class VertexShader : public Shader {};
	// Keeps its source for the variants a draw may need (see SamplerState).
	class PixelShader : public Shader
	{
	public:
		const std::string& source() const { return m_source; }
	private:
		friend class Device;
		std::string m_source;
	};

	// The GL program of one vertex/pixel pair; empty when linking failed (the log says why).
	struct LinkResult
	{
		bool linked = false;
		std::string log;
	};

	// Semantic name -> attribute location, shared by every program.
	int32_t AttributeLocation(const std::string& semantic);

	// Binding points: vertex constant slot i -> i, pixel slot i -> PixelBlockBase + i;
	// pixel texture/sampler slot i -> unit i, vertex slot i -> VertexUnitBase + i.
	// A program may declare "uniform int PSAlphaOnly;": at each draw its bit i is set while pixel
	// slot i holds an alpha-only (A8) texture.
	constexpr uint32_t ConstantSlots = 14;
	constexpr uint32_t PixelBlockBase = 14;
	constexpr uint32_t TextureSlots = 16;
	constexpr uint32_t VertexUnitBase = 16;

	// The adapter behind the current context as its driver describes it; a size the driver does
	// not tell stays empty.
	struct AdapterDesc
	{
		std::string description;
		std::optional<uint64_t> videoMemory; // dedicated video memory
		std::optional<uint64_t> systemMemory; // system memory set aside for the GPU
		std::optional<uint64_t> sharedMemory; // system memory the GPU shares
	};

	// Needs a current context.
	AdapterDesc QueryAdapter();

	// Whether a GL_RENDERER string names one of Mesa's software rasterizers: llvmpipe, softpipe,
	// or swrast's "Software Rasterizer", alone or under a layer such as zink.
	bool IsSoftwareRenderer(const std::string& rendererName);

	// Test seam: while set, no renderer counts as a software rasterizer, so the one the tests
	// run on stands in for a GPU driver.
	void SetRendererTakenForHardware(bool taken);

	class Device
	{
	public:
		Device() = default;
		~Device();
		Device(const Device&) = delete;
		Device& operator=(const Device&) = delete;

		// Needs a current GL 3.3 core context. False when the context cannot serve (no clip control).
		bool init();

		std::string rendererName() const;
		std::string versionName() const;
		// Whether the renderer is one of Mesa's software rasterizers (see IsSoftwareRenderer).
		bool isSoftware() const;
		// The vectors a vertex program can pass to a pixel program (ORVEX_MAX_VARYING_VECTORS).
		int32_t varyingVectors() const;

		int32_t createTexture2D(const Texture2DDesc& desc, const SubresourceData* initial,
			std::shared_ptr<Texture2D>& out);
		int32_t createShaderResourceView(const std::shared_ptr<Texture2D>& texture,
			std::shared_ptr<ShaderResourceView>& out);
		int32_t createRenderTargetView(const std::shared_ptr<Texture2D>& texture,
			std::shared_ptr<RenderTargetView>& out);
		int32_t createDepthStencilView(const std::shared_ptr<Texture2D>& texture,
			std::shared_ptr<DepthStencilView>& out);
		int32_t createBuffer(const BufferDesc& desc, const void* initial, std::shared_ptr<Buffer>& out);
		int32_t createBlendState(const BlendDesc& desc, std::shared_ptr<BlendState>& out);
		int32_t createDepthStencilState(const DepthStencilDesc& desc, std::shared_ptr<DepthStencilState>& out);
		int32_t createRasterizerState(const RasterizerDesc& desc, std::shared_ptr<RasterizerState>& out);
		int32_t createSamplerState(const SamplerDesc& desc, std::shared_ptr<SamplerState>& out);
		// Fails unless every input of the vertex shader is fed by an element of the layout.
		int32_t createInputLayout(const InputElementDesc* elements, uint32_t count, const void* vsBytes,
			size_t vsSize, std::shared_ptr<InputLayout>& out);
		// The macros are defined for the source, as a compiler's defines are.
		int32_t createVertexShader(const void* bytes, size_t size, std::shared_ptr<VertexShader>& out,
			const std::vector<ShaderMacro>& macros = {});
		int32_t createPixelShader(const void* bytes, size_t size, std::shared_ptr<PixelShader>& out,
			const std::vector<ShaderMacro>& macros = {});

		// Number of quality levels for the format at that sample count (0: unsupported).
		int32_t checkMultisampleQualityLevels(uint32_t format, uint32_t count, uint32_t& levels) const;

		// Compile log of the last failed shader creation.
		const std::string& lastShaderLog() const { return m_lastShaderLog; }

		// Links a vertex/pixel pair as a draw would (for checks ahead of drawing).
		LinkResult link(const VertexShader& vs, const PixelShader& ps) const;

		// Clears the GL error left pending by earlier calls; without the driver's debug messages
		// it is recorded here by its code.
		void collectPendingErrors();
		// The GL errors recorded since the last call, one line each naming the call that raised it
		// where the driver tells; each distinct line is given once in the device's life.
		std::vector<std::string> takeErrors();

		// Makes the present a swap chain of this device has queued, if any (SwapChain::present).
		void makeQueuedPresent();

	private:
		int32_t createShader(uint32_t stage, const void* bytes, size_t size, const std::vector<ShaderMacro>& macros,
			uint32_t& name, std::string* source = nullptr);
		std::string m_lastShaderLog;
		uint64_t m_nextShaderId = 1;
		int32_t m_maxSamples = 1;
		bool m_anisotropy = false;
		bool m_clearTexture = false; // glClearTexImage, which storage made late needs for its clears
		bool m_debugOutput = false;
		std::vector<std::string> m_errors;
		std::vector<std::string> m_reportedErrors;
		void recordError(const std::string& line);
		SwapChain* m_queuedPresent = nullptr;
		friend struct DebugOutput;
		friend class Context;
		friend class SwapChain;
	};

	class Context
	{
	public:
		explicit Context(Device& device);
		~Context();
		Context(const Context&) = delete;
		Context& operator=(const Context&) = delete;

		void OMSetRenderTargets(uint32_t count, const std::shared_ptr<RenderTargetView>* views,
			const std::shared_ptr<DepthStencilView>& depth);
		// The three colour targets and the depth-stencil buffer bound now.
		void OMGetRenderTargets(std::shared_ptr<RenderTargetView> views[3], std::shared_ptr<DepthStencilView>& depth) const;
		void OMSetBlendState(const std::shared_ptr<BlendState>& state, const float factor[4], uint32_t sampleMask);
		void OMSetDepthStencilState(const std::shared_ptr<DepthStencilState>& state, uint32_t stencilRef);
		void RSSetState(const std::shared_ptr<RasterizerState>& state);
		void RSSetViewports(const Viewport& viewport);
		void PSSetShaderResources(uint32_t slot, uint32_t count, const std::shared_ptr<ShaderResourceView>* views);
		void VSSetShaderResources(uint32_t slot, uint32_t count, const std::shared_ptr<ShaderResourceView>* views);
		void PSSetSamplers(uint32_t slot, const std::shared_ptr<SamplerState>& sampler);
		void VSSetSamplers(uint32_t slot, const std::shared_ptr<SamplerState>& sampler);
		void VSSetConstantBuffers(uint32_t slot, const std::shared_ptr<Buffer>& buffer);
		void PSSetConstantBuffers(uint32_t slot, const std::shared_ptr<Buffer>& buffer);
		void VSSetShader(const std::shared_ptr<VertexShader>& shader);
		void PSSetShader(const std::shared_ptr<PixelShader>& shader);
		void IASetInputLayout(const std::shared_ptr<InputLayout>& layout);
		void IASetVertexBuffer(const std::shared_ptr<Buffer>& buffer, uint32_t stride, uint32_t offset);
		void IASetIndexBuffer(const std::shared_ptr<Buffer>& buffer, uint32_t format, uint32_t offset);
		// Only triangle lists are drawn by the engine; the value is kept for completeness.
		void IASetPrimitiveTopology(uint32_t topology) { m_topology = topology; }

		void Draw(uint32_t vertexCount, uint32_t startVertex);
		void DrawIndexed(uint32_t indexCount, uint32_t startIndex, int32_t baseVertex);

		// Hands the draws given so far to the driver without waiting for them. Mesa's software
		// rasterizer bins each draw on the calling thread and starts its rasterizer threads only
		// at a flush.
		void Flush();

		// Clears ignore write masks and scissor, as Direct3D clears do. Where the driver can clear
		// a texture outside a framebuffer, a clear is kept until the texture is next drawn into
		// (the draw's own framebuffer does it, in the same pass) or used otherwise.
		void ClearRenderTargetView(const std::shared_ptr<RenderTargetView>& view, const float color[4]);
		void ClearDepthStencilView(const std::shared_ptr<DepthStencilView>& view, uint32_t flags, float depth,
			uint8_t stencil);
		// The next draws write every pixel of the view: what it holds, a clear still owed
		// included, is left undefined.
		void DiscardView(const std::shared_ptr<RenderTargetView>& view);
		// The next draw writes every pixel of the view, the colour of its last clear wherever it
		// has nothing else to write ("PSTargetClear1"): the clear still owed is left to it, and
		// the view counts as holding that colour until the draw.
		void LeaveClearToDraw(const std::shared_ptr<RenderTargetView>& view);

		// Buffers: WRITE_DISCARD and WRITE_NO_OVERWRITE. Staging textures: READ and WRITE.
		// doNotWait is accepted; staging copies live in memory and are never busy.
		int32_t Map(const std::shared_ptr<Buffer>& buffer, MapType type, MappedSubresource& out);
		void Unmap(const std::shared_ptr<Buffer>& buffer);
		int32_t Map(const std::shared_ptr<Texture2D>& staging, MapType type, bool doNotWait, MappedSubresource& out);
		void Unmap(const std::shared_ptr<Texture2D>& staging);

		// Between a staging texture and a GPU one (either way), or GPU to GPU of equal size.
		void CopyResource(const std::shared_ptr<Texture2D>& dst, const std::shared_ptr<Texture2D>& src);
		void CopySubresourceRegion(const std::shared_ptr<Texture2D>& dst, uint32_t x, uint32_t y,
			const std::shared_ptr<Texture2D>& src, const Box& box);
		void ResolveSubresource(const std::shared_ptr<Texture2D>& dst, const std::shared_ptr<Texture2D>& src);

		uint64_t drawCalls() const { return m_drawCalls; }
		uint64_t flushes() const { return m_flushes; }
		// A depth-stencil buffer is bound with the render targets.
		bool hasDepthTarget() const;
		uint64_t stateApplications() const { return m_stateApplications; }

		// Drops every binding (before the objects go).
		void ClearState();

		// Someone else bound framebuffers (the swap chain's present): bind ours again at the next draw.
		void resetFramebufferBinding();

	private:
		struct Impl;
		std::unique_ptr<Impl> m_impl;
		uint32_t m_topology = 4;
		uint64_t m_drawCalls = 0;
		uint64_t m_flushes = 0;
		uint64_t m_stateApplications = 0;
		bool prepareDraw();
		// Makes the device's queued present where the draw must come after it (SwapChain::present).
		void makeQueuedPresentBeforeDraw();
		// Does the clears the bound targets are owed in the draw framebuffer.
		void applyPendingClears();
		// The bound targets a draw may have changed.
		void targetsWritten();
	};

	struct ModeDesc
	{
		uint32_t width = 0;
		uint32_t height = 0;
		uint32_t refreshNumerator = 0;
		uint32_t refreshDenominator = 1;
		uint32_t format = Format::R8G8B8A8_Unorm;
		uint32_t scanlineOrdering = 0;
		uint32_t scaling = 0; // 0 UNSPECIFIED, 1 CENTERED, 2 STRETCHED
	};

	// A display: its modes come from SDL.
	class Output
	{
	public:
		explicit Output(int32_t displayIndex) : m_display(displayIndex) {}
		int32_t getDisplayModeList(uint32_t format, uint32_t& count, ModeDesc* modes) const;
		int32_t display() const { return m_display; }
	private:
		int32_t m_display = 0;
	};

	// Enumerates output 0; false when SDL knows no display.
	std::shared_ptr<Output> EnumOutput(uint32_t index);

	// How the swap chain changes its window; without these it calls SDL itself (fine on the thread
	// that owns the window, as in tests).
	struct WindowOperations
	{
		std::function<bool(bool fullscreen, uint32_t width, uint32_t height)> setFullscreen;
		std::function<void(uint32_t width, uint32_t height)> resize;
	};

	struct SwapChainDesc
	{
		ModeDesc buffer;
		SampleDesc sample;
		uint32_t bufferCount = 1;
		void* window = nullptr; // SDL_Window*
		bool windowed = true;
		WindowOperations operations;
	};

	// Buffer 0 is a (multisampled) texture drawn like any target; present resolves it, blits it
	// flipped to the window and swaps. A buffer that holds only a clear colour is presented by
	// clearing the window to that colour, which shows the same pixels.
	class SwapChain
	{
	public:
		static int32_t Create(Device& device, Context& context, const SwapChainDesc& desc,
			std::shared_ptr<SwapChain>& out);
		~SwapChain();

		int32_t getBuffer(std::shared_ptr<Texture2D>& out) const;
		int32_t getDesc(SwapChainDesc& out) const;
		// On the software rasterizer a present that blits is queued: a blit waits for the
		// rasterizer to finish the frame, so the present flushes the frame and returns, and the
		// blit and the swap are made where the context would wait anyway, at the next draw that
		// samples a render target; before that if anything is to change buffer 0, a texture or
		// buffer is made (a program loading), at the next present, a resize or a change of mode.
		// A queued present that fails makes the next present fail. While the test seam reads the
		// window every present is made at once.
		int32_t present(uint32_t syncInterval);
		// Blits and swaps the queued present, if any, leaving the GL state the context set as it
		// was.
		void makeQueuedPresent();
		bool hasQueuedPresent() const { return m_buffer && m_buffer->m_queuedPresent == this; }
		int32_t resizeBuffers(uint32_t width, uint32_t height);
		int32_t resizeTarget(const ModeDesc& mode);
		int32_t setFullscreenState(bool fullscreen, const Output* output);
		bool isFullscreen() const { return m_fullscreen; }

		// Presents that found the buffer holding nothing but a clear colour and cleared the
		// window to it, in place of the resolve and the blit.
		uint64_t presentsByClear() const { return m_presentsByClear; }

		// Test seam: while set, every present reads the window's picture just before the swap and
		// passes it on (RGBA rows, top row first). Empty: nothing is read.
		using PictureReader = std::function<void(const std::vector<uint8_t>& rgba, uint32_t width, uint32_t height)>;
		static void SetPresentedPictureReader(PictureReader reader);

	private:
		SwapChain(Device& device, Context& context) : m_device(device), m_context(context) {}
		int32_t createBuffers();
		// Whether clearing the window gives the same pixels as the blit of a cleared buffer: the
		// window holds 8 bits per colour channel and sRGB writes are off.
		bool windowTakesClearsLikeTheBuffer();
		void readPresentedPicture(int width, int height) const;
		// Resolves the buffer's picture of that version unless the resolve texture holds it,
		// blits it into the window and swaps.
		int32_t blitAndSwap(uint32_t buffer, uint64_t version, int width, int height);
		// Marks buffer 0 and the device as holding this chain's queued present, or as not.
		void setQueued(bool queued);
		// Binds the window for reading, passes its picture to the test seam, swaps.
		int32_t swap(void* window, int width, int height);
		Device& m_device;
		Context& m_context;
		SwapChainDesc m_desc;
		std::shared_ptr<Texture2D> m_buffer;
		std::shared_ptr<Texture2D> m_resolve;
		uint32_t m_readFbo = 0;
		uint32_t m_resolveFbo = 0;
		uint64_t m_resolvedVersion = 0; // of the buffer whose picture the resolve texture holds
		int32_t m_swapInterval = -1;
		bool m_fullscreen = false;
		std::optional<bool> m_windowTakesClears; // asked of the window's framebuffer once
		uint64_t m_presentsByClear = 0;
		uint64_t m_queuedVersion = 0; // of the buffer, when its present was queued
		bool m_queuedFailed = false;
	};
}
