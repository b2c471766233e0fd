// SceneDrawList: the draws of one pipeline in a frame, as commands that its pass replays, with the
// meshes, world matrices, colours, renderers and textures they need, kept alive until replayed.
#pragma once
#include <deque>
#include <vector>
#include "engine/api/Mesh.hpp"
#include "engine/api/Renderer.hpp"
#include "engine/api/Texture.hpp"
#include "engine/base/Color.hpp"
#include "engine/base/Float4.hpp"
#include "engine/base/Mat4x4.hpp"
#include "engine/base/Optional.hpp"

namespace orx
{
	namespace SceneCommand
	{
		constexpr int32 Draw = 0; // the next mesh, world matrix and colour
		constexpr int32 ApplyRenderer = 1; // the next renderer of the queue
		constexpr int32 BindTexture = 2; // argument: pixel-shader slot
		constexpr int32 SelectShaders = 3; // argument: shader kind
	}

	namespace SceneShaderKind
	{
		constexpr int32 Mesh = 1;
		constexpr int32 TexturedMesh = 2;
		constexpr int32 MeshFog = 3;
		constexpr int32 TexturedMeshFog = 4;
	}

	struct SceneDrawCommand
	{
		int32 code = 0;
		int32 argument = 0;

		constexpr bool operator==(const SceneDrawCommand&) const = default;
	};

	class SceneDrawList
	{
	public:
		// Records one draw; the kind, renderer and texture are stated again only when they change
		// (or when the queue they go through is empty, as after a replay).
		void push(const Mesh& mesh, const Optional<Texture>& texture, const Mat4x4& world, const ColorF& color,
			const Renderer& renderer);

		// Empties the commands and per-draw arrays; the current renderer and texture are kept.
		void reset();

		bool hasDraws() const { return !worlds.empty(); }

		int32 currentKind = 0;
		Renderer currentRenderer;
		Texture currentTexture;
		std::vector<SceneDrawCommand> commands;
		std::vector<Mesh> meshes;
		std::vector<Mat4x4> worlds;
		std::vector<Float4> colors;
		std::deque<Renderer> rendererQueue;
		std::deque<Texture> textureQueue;
	};
}
