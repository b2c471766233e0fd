// Texture, DynamicTexture, TextureRegion and TexturedQuad: the public handles of the texture
// component and the drawable descriptions the 2D batch draws.
#pragma once
#include "engine/base/Color.hpp"
#include "engine/base/Quad.hpp"
#include "engine/base/Rect.hpp"
#include "engine/base/String.hpp"
#include "engine/base/Vec2.hpp"
#include "engine/core/OrvexHandle.hpp"

namespace orx
{
	class IOrvexTexture;
	class Image;
	struct TextureRegion;

	class Texture
	{
	public:
		struct Handle
		{
			static IOrvexTexture* GetOwner();
		};

		// Empty (id 0).
		Texture();

		Texture(const Image& image, bool mipmap = false);

		explicit Texture(const FilePath& path, bool mipmap = false);

		virtual ~Texture() = default;

		Texture(const Texture&) = default;
		Texture& operator=(const Texture&) = default;

		uint32 id() const { return m_handle->id(); }

		explicit operator bool() const { return !isEmpty(); }

		bool isEmpty() const { return id() == 0; }

		uint32 width() const;

		uint32 height() const;

		// DXGI number.
		uint32 format() const;

		bool hasMipmap() const;

		TextureRegion region(double x, double y, double w, double h) const;

		TextureRegion region(const RectF& rect) const;

		// uv (0, 0) to (size / texture size): repeats when the sampler wraps.
		TextureRegion tiled(const Vec2& size) const;

		TextureRegion resize(const Vec2& size) const;

		TextureRegion resize(double w, double h) const;

		// A share of the handle that keeps the texture alive as long as it is held.
		std::shared_ptr<const void> keepAlive() const { return m_handle; }

	protected:
		explicit Texture(uint32 createdId);

		SharedHandle<Handle> m_handle;
	};

	class DynamicTexture : public Texture
	{
	public:
		DynamicTexture() = default;

		// format: a DXGI number (28 R8G8B8A8_UNORM, 65 A8_UNORM).
		DynamicTexture(uint32 width, uint32 height, uint32 format = 28);

		// An empty texture first becomes one of the Image's size; false when that fails.
		bool fill(const Image& image);
	};

	struct TextureRegion
	{
		TextureRegion() = default;

		// The whole texture at its own size.
		TextureRegion(const Texture& texture);

		TextureRegion(const Texture& texture, float u0, float v0, float u1, float v1, const Vec2& size);

		// Draws at position with a tint; the rectangle drawn.
		RectF draw(const Vec2& position, const Color& tint = Color(255, 255, 255, 255)) const;

		Texture texture;
		float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
		Vec2 size;
	};

	struct TexturedQuad
	{
		const Quad& draw(const Color& tint = Color(255, 255, 255, 255)) const;

		Texture texture;
		float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
		Quad quad;
		Vec2 center;
	};
}
