// SceneDrawList: queuing draws as commands.
#include "engine/graphics/SceneDrawList.hpp"

namespace orx
{
	// Turns each draw into a short run of commands plus one entry in each per-draw array, so a
	// replay can take the next mesh, matrix and colour at every Draw. State commands go in ahead
	// of the Draw they affect and are left out while nothing changes. On a new list, two plain
	// meshes with one renderer and no fog give SelectShaders 1, ApplyRenderer, Draw, Draw.
	void SceneDrawList::push(const Mesh& mesh, const Optional<Texture>& texture, const Mat4x4& world,
		const ColorF& color, const Renderer& renderer)
	{
		const RendererState state = renderer.getState();
		const bool textured = texture.has_value();
		const int32 kind = textured ? (state.fog ? SceneShaderKind::TexturedMeshFog : SceneShaderKind::TexturedMesh)
									: (state.fog ? SceneShaderKind::MeshFog : SceneShaderKind::Mesh);
		if (kind != currentKind)
		{
			currentKind = kind;
			commands.push_back({ SceneCommand::SelectShaders, kind });
		}
		if (renderer.id() != currentRenderer.id() || rendererQueue.empty())
		{
			commands.push_back({ SceneCommand::ApplyRenderer, 0 });
			currentRenderer = renderer;
			rendererQueue.push_back(renderer);
		}
		if (textured && (texture->id() != currentTexture.id() || textureQueue.empty()))
		{
			commands.push_back({ SceneCommand::BindTexture, 0 });
			currentTexture = *texture;
			textureQueue.push_back(*texture);
		}
		meshes.push_back(mesh);
		worlds.push_back(world);
		colors.push_back(Float4(static_cast<float>(color.r), static_cast<float>(color.g), static_cast<float>(color.b),
			static_cast<float>(color.a)));
		commands.push_back({ SceneCommand::Draw, 0 });
	}

	void SceneDrawList::reset()
	{
		commands.clear();
		meshes.clear();
		worlds.clear();
		colors.clear();
		// Shader kinds start at 1, so 0 matches none and the first push after a reset selects its
		// shaders again.
		currentKind = 0;
	}
}
