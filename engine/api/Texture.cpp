// The public texture handles over the texture component.
#include "engine/api/Texture.hpp"
#include "engine/api/Image.hpp"
#include "engine/core/OrvexEngine.hpp"
#include "engine/graphics/SpriteTypes.hpp"

namespace orx
{
	namespace
	{
		// Null when there is no texture component; the queries below then answer 0 or false.
		IOrvexTexture* Textures()
		{
			return OrvexEngine::GetTexture();
		}

		// An id of 0 stands for the empty texture, so a missing component yields an empty Texture.
		uint32 CreateFromImage(const Image& image, const bool mipmap)
		{
			IOrvexTexture* textures = Textures();
			return textures ? textures->createFromImage(image, mipmap) : 0;
		}

		// The handle share travels with the id, so whoever holds it can keep the texture alive
		// after the caller's Texture is gone.
		SpriteTexture ToSprite(const Texture& texture)
		{
			return SpriteTexture{ texture.id(), texture.format(), texture.keepAlive() };
		}
	}

	IOrvexTexture* Texture::Handle::GetOwner()
	{
		return OrvexEngine::GetTexture();
	}

	Texture::Texture()
		: m_handle(MakeHandle<Handle>())
	{
	}

	Texture::Texture(const uint32 createdId)
		: m_handle(MakeCreatedHandle<Handle>(createdId))
	{
	}

	Texture::Texture(const Image& image, const bool mipmap)
		: Texture(CreateFromImage(image, mipmap))
	{
	}

	// The Image is a temporary that lives just long enough for the component to create the texture
	// from it.
	Texture::Texture(const FilePath& path, const bool mipmap)
		: Texture(CreateFromImage(Image(path), mipmap))
	{
	}

	uint32 Texture::width() const
	{
		IOrvexTexture* textures = Textures();
		return textures ? static_cast<uint32>(textures->getSize(id()).x) : 0;
	}

	uint32 Texture::height() const
	{
		IOrvexTexture* textures = Textures();
		return textures ? static_cast<uint32>(textures->getSize(id()).y) : 0;
	}

	uint32 Texture::format() const
	{
		IOrvexTexture* textures = Textures();
		return textures ? textures->getFormat(id()) : 0;
	}

	bool Texture::hasMipmap() const
	{
		IOrvexTexture* textures = Textures();
		return textures && textures->hasMipmap(id());
	}

	// Turns a rectangle in pixels into uv by dividing by the texture's size, so the texture must
	// not be empty. On a 256x128 texture, region(64, 32, 64, 64) gives uv (0.25, 0.25) to (0.5,
	// 0.75) and a drawn size of 64x64.
	TextureRegion Texture::region(const double x, const double y, const double w, const double h) const
	{
		const double tw = width();
		const double th = height();
		return TextureRegion(*this, static_cast<float>(x / tw), static_cast<float>(y / th), static_cast<float>((x + w) / tw),
			static_cast<float>((y + h) / th), Vec2(w, h));
	}

	TextureRegion Texture::region(const RectF& rect) const
	{
		return region(rect.x, rect.y, rect.w, rect.h);
	}

	// A size of 160x64 over a 64x64 texture gives u1 = 2.5 and v1 = 1, which is two and a half
	// repeats across.
	TextureRegion Texture::tiled(const Vec2& size) const
	{
		return TextureRegion(*this, 0.0f, 0.0f, static_cast<float>(size.x / width()), static_cast<float>(size.y / height()), size);
	}

	// No pixels are resampled: the uv still spans the whole texture and only the drawn size
	// changes.
	TextureRegion Texture::resize(const Vec2& size) const
	{
		return TextureRegion(*this, 0.0f, 0.0f, 1.0f, 1.0f, size);
	}

	TextureRegion Texture::resize(const double w, const double h) const
	{
		return resize(Vec2(w, h));
	}

	DynamicTexture::DynamicTexture(const uint32 width, const uint32 height, const uint32 format)
		: Texture(Textures() ? Textures()->createDynamic(width, height, format) : 0)
	{
	}

	bool DynamicTexture::fill(const Image& image)
	{
		// The assignment replaces this object's handle alone, so copies made while it was empty
		// stay empty.
		if (isEmpty())
		{
			*this = DynamicTexture(image.width(), image.height(), 28);
			if (isEmpty())
			{
				return false;
			}
		}
		// A non-zero id came from the component, so the pointer is used here without a test.
		return Textures()->fill(id(), image, true);
	}

	TextureRegion::TextureRegion(const Texture& t)
		: texture(t), size(t.width(), t.height())
	{
	}

	TextureRegion::TextureRegion(const Texture& t, const float a, const float b, const float c, const float d, const Vec2& s)
		: texture(t), u0(a), v0(b), u1(c), v1(d), size(s)
	{
	}

	// The batch takes two corners: position (10, 20) with size 64x32 becomes (10, 20) to (74, 52).
	// The rectangle is returned even when there is no sprite component to draw it.
	RectF TextureRegion::draw(const Vec2& position, const Color& tint) const
	{
		if (IOrvexSprite* sprite = OrvexEngine::GetSprite())
		{
			sprite->drawTextureRegion(ToSprite(texture), static_cast<float>(position.x), static_cast<float>(position.y),
				static_cast<float>(position.x + size.x), static_cast<float>(position.y + size.y), u0, v0, u1, v1, tint);
		}
		return RectF(position.x, position.y, size.x, size.y);
	}

	// The reference returned is to this object's own quad; copy it when the TexturedQuad is a
	// temporary.
	const Quad& TexturedQuad::draw(const Color& tint) const
	{
		if (IOrvexSprite* sprite = OrvexEngine::GetSprite())
		{
			sprite->drawTexturedQuad(ToSprite(texture), static_cast<float>(quad.p0.x), static_cast<float>(quad.p0.y),
				static_cast<float>(quad.p1.x), static_cast<float>(quad.p1.y), static_cast<float>(quad.p2.x),
				static_cast<float>(quad.p2.y), static_cast<float>(quad.p3.x), static_cast<float>(quad.p3.y), u0, v0, u1, v1,
				tint);
		}
		return quad;
	}

	// Stretches the region over this rectangle: the uv is kept and region.size is ignored. The
	// corners run from (x, y) along the top edge and back along the bottom one, the order in which
	// TexturedQuad::draw passes them on.
	TexturedQuad Rect::operator()(const TextureRegion& region) const
	{
		const Rect& rect = *this;
		TexturedQuad quad;
		quad.texture = region.texture;
		quad.u0 = region.u0;
		quad.v0 = region.v0;
		quad.u1 = region.u1;
		quad.v1 = region.v1;
		const double x = rect.x;
		const double y = rect.y;
		quad.quad = Quad(Vec2(x, y), Vec2(x + rect.w, y), Vec2(x + rect.w, y + rect.h), Vec2(x, y + rect.h));
		quad.center = Vec2(rect.x + rect.w / 2, rect.y + rect.h / 2);
		return quad;
	}
}
