// CD3D11Scene: the 3D scene, its draw lists and its passes.
#include "engine/graphics/Scene.hpp"
#include <algorithm>
#include <cmath>
#include <vector>
#include "engine/api/Log.hpp"
#include "engine/core/OrvexEngine.hpp"
#include "engine/core/interfaces/IOrvexGraphics.hpp"
#include "engine/core/interfaces/IOrvexMesh.hpp"
#include "engine/core/interfaces/IOrvexShader.hpp"
#include "engine/core/interfaces/IOrvexTexture.hpp"
#include "engine/graphics/MeshGenerators.hpp"
#include "engine/graphics/Texture.hpp"
#include "engine/platform/gpu/Gpu.hpp"

namespace orx
{
	template <>
	IOrvexScene* createComponent<IOrvexScene>()
	{
		return new CD3D11Scene();
	}

	namespace
	{
		const BlendState BlendOff{ false, BlendValue::SrcAlpha, BlendValue::InvSrcAlpha, BlendValue::OpAdd };

		SamplerState MeshSampler(const RendererState& state)
		{
			return SamplerState{ state.filter == TextureFilter::Anisotropic ? 4u : 0u, state.address, state.filter };
		}

		Vec2 TargetSize()
		{
			IOrvexGraphics* graphics = OrvexEngine::GetGraphics();
			const Point size = graphics ? graphics->getRenderTargetSize() : Point(0, 0);
			return Vec2(size.x, size.y);
		}
	}

	CD3D11Scene::CD3D11Scene()
		: m_lightBlock(std::make_unique<LightBlock>())
	{
	}

	CD3D11Scene::~CD3D11Scene()
	{
		for (SceneDrawList& list : m_lists)
		{
			list.reset();
			list.rendererQueue.clear();
			list.textureQueue.clear();
		}
		m_screenQuad.release();
		m_buffers.reset();
	}

	bool CD3D11Scene::init(platform::gpu::Device* device, platform::gpu::Context* context, const Point& size)
	{
		m_device = device;
		m_context = context;
		auto buffers = std::make_unique<Buffers>();
		if (!buffers->camera.init(device, context, sizeof(CameraConstants), false, 0)
			|| !buffers->world.init(device, context, sizeof(WorldConstants), false, 1)
			|| !buffers->eyeFog.init(device, context, sizeof(EyeFogConstants), true, 0)
			|| !buffers->drawColor.init(device, context, sizeof(DrawColorConstants), true, 1)
			|| !buffers->lightCamera.init(device, context, sizeof(LightCameraConstants), false, 0)
			|| !buffers->lights.init(device, context, sizeof(LightBlock), true, 0)
			|| !buffers->finalize.init(device, context, sizeof(FinalizeConstants), true, 0)
			|| !buffers->fxaa.init(device, context, sizeof(FXAAConstants), true, 0))
		{
			return false;
		}
		m_buffers = std::move(buffers);
		m_defaultRenderer = Renderer(defaultDeferredRendererState());
		m_builtinMeshes[0] = Mesh(createPlaneMesh(1, 1, 1, 1, 0, 0, 0));
		m_builtinMeshes[1] = Mesh(createBoxMesh(Vec3(1, 1, 1), false));
		m_builtinMeshes[2] = Mesh(createSphereMesh(1, 24, false));
		m_builtinMeshes[3] = Mesh(createDiscMesh(1, 0, 63));
		m_builtinMeshes[4] = Mesh(createCylinderMesh(1, 1));
		m_builtinMeshes[5] = Mesh(createConeMesh(1, 1));
		m_builtinMeshes[6] = Mesh(createPlaneMesh(1, 1, 1, 1, 0, 0, 1));
		if (!m_screenQuad.init(device, context))
		{
			return false;
		}
		m_camera.setAspect(Vec2(size.x, size.y));
		m_lists[0].reset();
		m_lists[1].reset();
		m_initialized = true;
		return true;
	}

	const Mesh& CD3D11Scene::builtinMesh(const uint32 index)
	{
		return index < BuiltinMeshCount ? m_builtinMeshes[index] : m_nullMesh;
	}

	bool CD3D11Scene::hasDeferredDraws()
	{
		return m_lists[1].hasDraws();
	}

	bool CD3D11Scene::hasForwardDraws()
	{
		return m_lists[0].hasDraws();
	}

	void CD3D11Scene::addMesh(const Mesh& mesh, const Optional<Texture>& texture, const Mat4x4& world,
		const ColorF& color, const Optional<Renderer>& renderer)
	{
		if (renderer)
		{
			const bool forward = renderer->getState().pipeline == RendererPipeline::Forward;
			m_lists[forward ? 0 : 1].push(mesh, texture, world, color, *renderer);
		}
		else
		{
			m_lists[1].push(mesh, texture, world, color, m_defaultRenderer);
		}
	}

	void CD3D11Scene::selectShaders(const int32 kind, const bool forward)
	{
		IOrvexShader* shader = OrvexEngine::GetShader();
		const char16_t* vs = nullptr;
		const char16_t* ps = nullptr;
		if (!forward)
		{
			if (kind == SceneShaderKind::Mesh || kind == SceneShaderKind::MeshFog)
			{
				vs = ps = u"MeshDeferred";
			}
			else if (kind == SceneShaderKind::TexturedMesh || kind == SceneShaderKind::TexturedMeshFog)
			{
				vs = ps = u"TexturedMeshDeferred";
			}
		}
		else
		{
			const int32 mode = m_fog.mode;
			const bool fogged = mode == FogMode::Linear || mode == FogMode::SquareExponential;
			switch (kind)
			{
			case SceneShaderKind::Mesh:
				vs = ps = u"MeshForward";
				break;
			case SceneShaderKind::TexturedMesh:
				vs = ps = u"TexturedMeshForward";
				break;
			case SceneShaderKind::MeshFog:
				vs = fogged ? u"MeshForwardFog" : u"MeshForward";
				ps = mode == FogMode::Linear ? u"MeshForwardLinearFog"
					: mode == FogMode::SquareExponential ? u"MeshForwardSquareExponentialFog" : u"MeshForward";
				break;
			case SceneShaderKind::TexturedMeshFog:
				vs = fogged ? u"TexturedMeshForwardFog" : u"TexturedMeshForward";
				ps = mode == FogMode::Linear ? u"TexturedMeshForwardLinearFog"
					: mode == FogMode::SquareExponential ? u"TexturedMeshForwardSquareExponentialFog"
					: u"TexturedMeshForward";
				break;
			default:
				break;
			}
		}
		if (shader && vs)
		{
			shader->setVS(vs);
			shader->setPS(ps);
		}
	}

	void CD3D11Scene::applyRenderer(const Renderer& renderer, const bool forward)
	{
		IOrvexGraphics* graphics = OrvexEngine::GetGraphics();
		if (!graphics)
		{
			return;
		}
		const RendererState state = renderer.getState();
		graphics->setRasterizerState(static_cast<uint32>(state.rasterizer));
		graphics->setBlendState(forward ? state.blend : BlendOff);
		graphics->setSamplerStatePS(0, MeshSampler(state));
		graphics->setDepthState(DepthState{ state.depthTest, state.depthWrite ? 1 : 0 });
	}

	void CD3D11Scene::beginMeshes(IOrvexGraphics* graphics, IOrvexShader* shader)
	{
		m_camera.updateProjection(TargetSize());
		graphics->setInputLayout(u"Mesh");
		shader->setConstantBuffer(m_buffers->camera);
		shader->setConstantBuffer(m_buffers->world);
		m_cameraConstants.viewProjection = m_camera.viewProjection().transposed();
		m_buffers->camera.update(&m_cameraConstants, sizeof m_cameraConstants);
	}

	void CD3D11Scene::drawMesh(IOrvexMesh* meshes, const SceneDrawList& list, const size_t draw)
	{
		const Mesh& mesh = list.meshes[draw];
		meshes->bind(mesh);
		m_worldConstants.world = list.worlds[draw].transposed();
		m_buffers->world.update(&m_worldConstants, sizeof m_worldConstants);
		m_context->DrawIndexed(mesh.indexCount(), 0, 0);
	}

	void CD3D11Scene::replay(SceneDrawList& list, const bool forward)
	{
		IOrvexGraphics* graphics = OrvexEngine::GetGraphics();
		IOrvexShader* shader = OrvexEngine::GetShader();
		IOrvexMesh* meshes = OrvexEngine::GetMesh();
		IOrvexTexture* textures = OrvexEngine::GetTexture();
		if (!m_initialized || !graphics || !shader || !meshes || !textures)
		{
			list.reset();
			list.rendererQueue.clear();
			list.textureQueue.clear();
			return;
		}
		beginMeshes(graphics, shader);
		shader->setConstantBuffer(m_buffers->eyeFog);
		shader->setConstantBuffer(m_buffers->drawColor);
		const Vec3& eye = m_camera.camera().eye;
		m_eyeFogConstants.eye = Float4(static_cast<float>(eye.x), static_cast<float>(eye.y), static_cast<float>(eye.z), 0);
		m_eyeFogConstants.fog = MakeFogBlock(m_fog);
		m_buffers->eyeFog.update(&m_eyeFogConstants, sizeof m_eyeFogConstants);

		size_t draw = 0;
		for (const SceneDrawCommand& command : list.commands)
		{
			switch (command.code)
			{
			case SceneCommand::SelectShaders:
				selectShaders(command.argument, forward);
				break;
			case SceneCommand::BindTexture:
				if (!list.textureQueue.empty())
				{
					textures->setPS(static_cast<uint32>(command.argument), list.textureQueue.front());
					list.textureQueue.pop_front();
				}
				break;
			case SceneCommand::ApplyRenderer:
				if (!list.rendererQueue.empty())
				{
					applyRenderer(list.rendererQueue.front(), forward);
					list.rendererQueue.pop_front();
				}
				break;
			case SceneCommand::Draw:
			{
				m_drawColorConstants.color = list.colors[draw];
				m_buffers->drawColor.update(&m_drawColorConstants, sizeof m_drawColorConstants);
				drawMesh(meshes, list, draw);
				++draw;
				break;
			}
			default:
				break;
			}
		}
		list.reset();
	}

	void CD3D11Scene::drawDepthPrepass(const SceneDrawList& list)
	{
		// The G-Buffer pass pays for every pixel its shaders run on, hidden ones included. Drawn
		// first into the depth buffer alone, the draws that write each pixel they cover leave there
		// the nearest depth of the frame, so that the G-Buffer pass (its depth test is "less or
		// equal") shades each of those pixels once and ends with the same targets. Only textured
		// pixels cost enough for that to pay: a list without an opaque textured draw goes without,
		// since drawing its geometry twice costs more than its plain colour saves. The draws that
		// may discard (a zero alpha, a texture with transparent texels, Border addressing) or whose
		// renderer does not both test and write depth are left to the G-Buffer pass. On the
		// software device, whose anisotropic sampling is the layer's few probes, a hidden pixel
		// costs less to shade than the geometry costs to draw twice: no pre-pass there.
		m_prepassDraws = 0;
		IOrvexGraphics* graphics = OrvexEngine::GetGraphics();
		IOrvexShader* shader = OrvexEngine::GetShader();
		IOrvexMesh* meshes = OrvexEngine::GetMesh();
		const auto* textures = dynamic_cast<const CD3D11Texture*>(OrvexEngine::GetTexture());
		if (!m_initialized || !graphics || !shader || !meshes || !m_context->hasDepthTarget() || list.meshes.size() < 2
			|| m_device->isSoftware())
		{
			return;
		}
		std::vector<RendererState>& states = m_prepassStates;
		states.clear();
		for (const Renderer& renderer : list.rendererQueue)
		{
			states.push_back(renderer.getState());
		}
		std::vector<PrepassDraw>& draws = m_prepassList;
		draws.assign(list.meshes.size(), PrepassDraw{});
		bool anyTextured = false;
		{
			int32 kind = 0;
			size_t renderer = 0;
			size_t texture = 0;
			size_t draw = 0;
			for (const SceneDrawCommand& command : list.commands)
			{
				switch (command.code)
				{
				case SceneCommand::SelectShaders:
					kind = command.argument;
					break;
				case SceneCommand::ApplyRenderer:
					renderer += renderer < states.size();
					break;
				case SceneCommand::BindTexture:
					texture += texture < list.textureQueue.size();
					break;
				case SceneCommand::Draw:
				{
					if (draw >= draws.size())
					{
						break;
					}
					const bool textured = kind == SceneShaderKind::TexturedMesh || kind == SceneShaderKind::TexturedMeshFog;
					const RendererState* state = renderer > 0 ? &states[renderer - 1] : nullptr;
					const bool writes = state && state->depthTest && state->depthWrite && list.colors[draw].w > 0
						&& (!textured
							|| (texture > 0 && textures && textures->isOpaque(list.textureQueue[texture - 1].id())
								&& state->address != TextureAddress::Border));
					if (writes)
					{
						draws[draw] = PrepassDraw{ kind, renderer };
						anyTextured = anyTextured || textured;
					}
					++draw;
					break;
				}
				default:
					break;
				}
			}
		}
		if (!anyTextured)
		{
			return;
		}
		std::shared_ptr<platform::gpu::RenderTargetView> targets[3];
		std::shared_ptr<platform::gpu::DepthStencilView> depth;
		m_context->OMGetRenderTargets(targets, depth);
		m_context->OMSetRenderTargets(0, nullptr, depth);
		beginMeshes(graphics, shader);
		shader->setPS(u"DepthOnly");
		int32 boundKind = 0;
		size_t boundRenderer = 0;
		for (size_t draw = 0; draw < draws.size(); ++draw)
		{
			const PrepassDraw& d = draws[draw];
			if (d.kind == 0)
			{
				continue;
			}
			const bool textured = d.kind == SceneShaderKind::TexturedMesh || d.kind == SceneShaderKind::TexturedMeshFog;
			if (d.kind != boundKind)
			{
				boundKind = d.kind;
				shader->setVS(textured ? u"TexturedMeshDeferred" : u"MeshDeferred");
			}
			if (d.renderer != boundRenderer)
			{
				boundRenderer = d.renderer;
				applyRenderer(list.rendererQueue[d.renderer - 1], false);
			}
			drawMesh(meshes, list, draw);
			++m_prepassDraws;
		}
		m_context->OMSetRenderTargets(3, targets, depth);
	}

	void CD3D11Scene::drawDeferredGeometry()
	{
		drawDepthPrepass(m_lists[1]);
		replay(m_lists[1], false);
	}

	void CD3D11Scene::drawForward()
	{
		replay(m_lists[0], true);
	}

	void CD3D11Scene::drawLightAccumulation()
	{
		IOrvexShader* shader = OrvexEngine::GetShader();
		if (!m_initialized || !shader)
		{
			return;
		}
		const char16_t* const pixelShader = m_fog.mode == FogMode::Linear ? u"LightAccumulationLinearFog"
			: m_fog.mode == FogMode::SquareExponential ? u"LightAccumulationSquareExponentialFog"
			: u"LightAccumulation";
		shader->setConstantBuffer(m_buffers->lightCamera);
		shader->setConstantBuffer(m_buffers->lights);
		const Vec2 size = TargetSize();
		m_lightCameraConstants = MakeLightCameraConstants(m_camera.view(), m_camera.camera().fov,
			static_cast<int32>(size.x), static_cast<int32>(size.y));
		FillLightBlock(*m_lightBlock, m_lights, m_ambient, m_camera.camera().eye, m_fog);
		m_buffers->lights.update(m_lightBlock.get(), sizeof(LightBlock));
		// Each draw adds the colour of its lights to what the draws before it wrote. Its shaders
		// are the variant for the number of lights it holds, so that no pixel lays out more; the
		// pixel shader's also counts the directional ones among them (they come first), 256 to one.
		const int32 perDraw = lightsPerDraw();
		const int32 draws = std::max((m_lightBlock->lightCount + perDraw - 1) / perDraw, 1);
		for (int32 draw = 0; draw < draws; ++draw)
		{
			const int32 lights = std::clamp(m_lightBlock->lightCount - draw * perDraw, 0, perDraw);
			const int32 directional = std::clamp(m_lightBlock->directionalCount - draw * perDraw, 0, lights);
			shader->setVS(u"LightAccumulation", lights);
			shader->setPS(pixelShader, lights + 256 * directional);
			m_lightCameraConstants.draw = static_cast<float>(draw);
			m_buffers->lightCamera.update(&m_lightCameraConstants, sizeof m_lightCameraConstants);
			m_screenQuad.draw(false, DepthState{ false, 0 }, draw > 0);
		}
	}

	int32 CD3D11Scene::lightsPerDraw() const
	{
		// As many lights as the light shaders fit in the vectors the driver passes between them
		// (two and a half a light beside four of their own).
		return m_device ? std::max((m_device->varyingVectors() - 4) * 2 / 5, 1) : 1;
	}

	int32 CD3D11Scene::lightDraws()
	{
		// The lights on are those the light block takes.
		const int32 perDraw = lightsPerDraw();
		const auto on = std::count_if(std::begin(m_lights), std::end(m_lights),
			[](const Light& light) { return light.type == LightType::Directional || light.type == LightType::Point; });
		return std::max((static_cast<int32>(on) + perDraw - 1) / perDraw, 1);
	}

	void CD3D11Scene::drawFinalize(const bool linear)
	{
		IOrvexShader* shader = OrvexEngine::GetShader();
		IOrvexGraphics* graphics = OrvexEngine::GetGraphics();
		if (!m_initialized || !shader || !graphics)
		{
			return;
		}
		shader->setVS(u"ScreenQuad");
		shader->setPS(u"Finalize");
		shader->setConstantBuffer(m_buffers->finalize);
		m_finalizeConstants.fogColor = ToFloat4(m_fog.color);
		m_buffers->finalize.update(&m_finalizeConstants, sizeof m_finalizeConstants);
		graphics->setSamplerStatePS(1, SamplerState{ 0, TextureAddress::Clamp,
			linear ? TextureFilter::MinMagMipLinear : TextureFilter::MinMagMipPoint });
		m_screenQuad.draw(false);
	}

	void CD3D11Scene::applyFXAA()
	{
		IOrvexShader* shader = OrvexEngine::GetShader();
		if (!m_initialized || !shader)
		{
			return;
		}
		static const char16_t* const Shaders[4] = { u"FXAA_None", u"FXAA_Q20", u"FXAA_Q25", u"FXAA_Q39" };
		const Vec2 size = TargetSize();
		shader->setVS(u"ScreenQuad");
		if (m_fxaaQuality != 0)
		{
			shader->setConstantBuffer(m_buffers->fxaa);
			m_fxaaConstants = MakeFXAAConstants(static_cast<int32>(size.x), static_cast<int32>(size.y));
			m_buffers->fxaa.update(&m_fxaaConstants, sizeof m_fxaaConstants);
		}
		const bool filter = m_fxaaQuality >= 1 && m_fxaaQuality <= 3;
		if (!filter || !m_context->hasDepthTarget())
		{
			if (m_fxaaQuality >= 0 && m_fxaaQuality <= 3)
			{
				shader->setPS(Shaders[m_fxaaQuality]);
			}
			// The filters read "Finalized" filtered; the plain picture reads whole texels, which a
			// point sampler gives at their centres.
			m_screenQuad.draw(filter);
			return;
		}
		// A filter changes only the pixels on an edge, but the rasterizer runs all of a shader
		// for every pixel whatever its branches. With a depth buffer bound beside "Main", the
		// plain picture goes first, with depth 1 where the filter's own edge test passes and 0
		// elsewhere, written at every pixel whatever the buffer held (so it needs no clear, which
		// the software rasterizer would run as a pass of its own: it finishes the light pass
		// before a draw reads "Finalized"); the filter then runs at depth 0.5 (clear of both, so
		// that no rounding of the quad's depth decides) with the depth test on, which drops the
		// blocks of pixels without an edge before any of its work.
		shader->setPS(Shaders[0]);
		m_screenQuad.drawWritingEveryDepth(false);
		const float width = static_cast<float>(size.x);
		const float height = static_cast<float>(size.y);
		m_context->RSSetViewports({ 0, 0, width, height, 0.5f, 0.5f });
		shader->setPS(Shaders[m_fxaaQuality]);
		m_screenQuad.draw(true, DepthState{ true, 0 });
		m_context->RSSetViewports({ 0, 0, width, height, 0, 1 });
	}

	void CD3D11Scene::setCamera(const Camera& camera)
	{
		m_camera.setCamera(camera);
	}

	const SceneCamera& CD3D11Scene::getCamera()
	{
		return m_camera;
	}

	void CD3D11Scene::setAmbientLight(const ColorF& color)
	{
		m_ambient = color;
	}

	const ColorF& CD3D11Scene::getAmbientLight()
	{
		return m_ambient;
	}

	void CD3D11Scene::setLight(const uint32 index, const Light& light)
	{
		if (index < Scene3D::MaxLights)
		{
			m_lights[index] = light;
		}
	}

	Light& CD3D11Scene::getLight(const uint32 index)
	{
		if (index < Scene3D::MaxLights)
		{
			return m_lights[index];
		}
		m_scratchLight = Light();
		return m_scratchLight;
	}

	void CD3D11Scene::setFog(const Fog& fog)
	{
		m_fog = fog;
	}

	const Fog& CD3D11Scene::getFog()
	{
		return m_fog;
	}

	void CD3D11Scene::setFXAAQuality(const int32 level)
	{
		if (level < 0 || level > 3)
		{
			Log(1, u"CD3D11Scene: FXAA の品質は 0 から 3 の範囲で指定してください。");
			return;
		}
		m_fxaaQuality = level;
	}
}
