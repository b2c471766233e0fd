// The 2D batch's data: the 20-byte vertex, caller-built geometry, commands, pipelines and the
// texture reference a textured draw binds.
#pragma once
#include <memory>
#include <vector>
#include "engine/base/Color.hpp"
#include "engine/base/Types.hpp"

namespace orx
{
	struct SpriteVertex
	{
		float x = 0.0f;
		float y = 0.0f;
		float u = 0.0f;
		float v = 0.0f;
		Color color;

		constexpr bool operator==(const SpriteVertex&) const = default;
	};
	static_assert(sizeof(SpriteVertex) == 20, "the Sprite input layout reads 20 bytes per vertex");

	struct SpriteGeometry
	{
		std::vector<SpriteVertex> vertices;
		std::vector<uint16> indices;
	};

	namespace SpriteLimits
	{
		constexpr uint32 BatchVertices = 16384;
		constexpr uint32 BatchIndices = 131072;
		constexpr uint32 RingVertices = 32768;
		constexpr uint32 RingIndices = 131072;
	}

	enum class SpriteCommandCode : uint32
	{
		UploadBatch = 0,
		Draw = 1,
		Transform = 2,
		Pipeline = 3,
		BlendState = 4,
		SamplerState = 5,
		StencilState = 6,
		StencilValue = 7,
		Texture = 8,
	};

	struct SpriteCommand
	{
		SpriteCommandCode code = SpriteCommandCode::UploadBatch;
		uint32 value = 0;

		constexpr bool operator==(const SpriteCommand&) const = default;
	};

	namespace SpritePipeline
	{
		constexpr int32 None = 0;
		constexpr int32 Shape = 1;
		constexpr int32 Sprite = 2;
		constexpr int32 ShapeStencil = 3;
		constexpr int32 SpriteStencil = 4;
		constexpr int32 Font = 5;
	}

	namespace SpriteDrawType
	{
		constexpr int32 Shape = 1;
		constexpr int32 Textured = 2;
		constexpr int32 Glyph = 3;
	}

	// The DXGI number of an alpha-only texture (glyph atlases).
	constexpr uint32 TextureFormatA8 = 65;

	// What a textured draw binds: the texture component's id and format. The share keeps the
	// texture alive until the frame that recorded it is drawn. Two references are equal when
	// they name the same texture.
	struct SpriteTexture
	{
		uint32 id = 0;
		uint32 format = 0;
		std::shared_ptr<const void> keep;

		bool operator==(const SpriteTexture& other) const
		{
			return id == other.id;
		}
	};

	struct SpriteTransform
	{
		float sx = 1.0f;
		float sy = 1.0f;
		float tx = 0.0f;
		float ty = 0.0f;

		constexpr bool operator==(const SpriteTransform&) const = default;
	};
}
