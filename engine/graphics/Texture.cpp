// CD3D11Texture: creation, whole and rectangle fills through the staging copy, glyph uploads,
// binds and queries.
#include "engine/graphics/Texture.hpp"
#include <algorithm>
#include <cstring>
#include <vector>
#include "engine/api/Image.hpp"
#include "engine/api/Log.hpp"
#include "engine/api/Texture.hpp"

namespace orx
{
	namespace gpu = platform::gpu;

	namespace
	{
		// Limits blank textures only. At the limit, a format of four bytes per pixel already needs
		// a zero buffer of 8192 * 8192 * 4 = 268435456 bytes.
		constexpr uint32 MaxBlankSide = 8192;
	}

	// Counts levels until either side reaches 1, not both. 256x64 gives 7 levels, ending at 4x1,
	// where a full D3D11 chain would have 9. An image one pixel wide or high gets a single level.
	uint32 mipLevelCount(uint32 width, uint32 height)
	{
		if (width < 2)
		{
			return 1;
		}
		uint32 levels = 1;
		while (width > 1 && height > 1)
		{
			width = std::max(1u, width / 2);
			height = std::max(1u, height / 2);
			++levels;
		}
		return levels;
	}

	bool D3D11Texture::createFromImage(gpu::Device* device, const Image& image, const bool mipmap)
	{
		const uint32 levels = mipmap ? mipLevelCount(image.width(), image.height()) : 1;
		std::vector<Image> halves;
		// data[] points into these images until the texture is created. Reserving up front keeps
		// push_back() from moving them to new storage.
		halves.reserve(levels);
		std::vector<gpu::SubresourceData> data(levels);
		data[0] = { image.data(), image.width() * 4 };
		for (uint32 level = 1; level < levels; ++level)
		{
			// Each level is made from the one before it, and only level 1 reads the original
			// image.
			halves.push_back((level == 1 ? image : halves.back()).halved());
			data[level] = { halves.back().data(), halves.back().width() * 4 };
		}
		gpu::Texture2DDesc desc;
		desc.width = image.width();
		desc.height = image.height();
		desc.mipLevels = levels;
		desc.format = gpu::Format::R8G8B8A8_Unorm;
		// An immutable texture takes its pixels at creation and cannot change later, so
		// updatable() refuses it for fills.
		desc.usage = gpu::Usage::Immutable;
		desc.bindFlags = gpu::Bind::ShaderResource;
		if (device->createTexture2D(desc, data.data(), m_texture) < 0)
		{
			Log(1, levels > 1 ? u"fail: mipped CreateTexture2D" : u"fail: CreateTexture2D");
			return false;
		}
		if (device->createShaderResourceView(m_texture, m_view) < 0)
		{
			Log(1, u"fail: CreateShaderResourceView");
			return false;
		}
		m_width = static_cast<int32>(image.width());
		m_height = static_cast<int32>(image.height());
		m_format = gpu::Format::R8G8B8A8_Unorm;
		m_usage = gpu::Usage::Immutable;
		m_mipmap = mipmap;
		// Looks at the base level only. One pixel with alpha below 255 makes the whole texture
		// count as not opaque.
		m_opaque = std::all_of(image.data(), image.data() + static_cast<size_t>(image.width()) * image.height(),
			[](const Color& c) { return c.a == 255; });
		// Set last, so a texture whose creation stopped halfway is still refused by
		// CD3D11Texture::add().
		m_created = true;
		return true;
	}

	// Makes two textures of the same size: a staging copy the CPU can write and a default one that
	// shaders read. Fills write the first and copy the changed area to the second. Both start from
	// the same data, so they agree outside the area of a partial fill.
	bool D3D11Texture::createUpdatable(gpu::Device* device, const uint32 width, const uint32 height, const uint32 format,
		const gpu::SubresourceData* data)
	{
		gpu::Texture2DDesc desc;
		desc.width = width;
		desc.height = height;
		desc.format = format;
		desc.usage = gpu::Usage::Staging;
		desc.cpuAccess = gpu::CpuAccess::Write;
		if (device->createTexture2D(desc, data, m_staging) < 0)
		{
			Log(1, u"fail: CreateTexture2D");
			return false;
		}
		// The description is reused for the second texture. CPU access must be cleared because
		// default usage does not allow it, and the shader binding is added only now because
		// staging textures cannot have one.
		desc.usage = gpu::Usage::Default;
		desc.cpuAccess = 0;
		desc.bindFlags = gpu::Bind::ShaderResource;
		if (device->createTexture2D(desc, data, m_texture) < 0)
		{
			Log(1, u"fail: CreateTexture2D");
			return false;
		}
		if (device->createShaderResourceView(m_texture, m_view) < 0)
		{
			Log(1, u"fail: CreateShaderResourceView");
			return false;
		}
		m_width = static_cast<int32>(width);
		m_height = static_cast<int32>(height);
		m_format = format;
		m_usage = gpu::Usage::Default;
		m_hasStaging = true;
		m_created = true;
		return true;
	}

	bool D3D11Texture::createDynamicFromImage(gpu::Device* device, const Image& image)
	{
		const gpu::SubresourceData data{ image.data(), image.width() * 4 };
		return createUpdatable(device, image.width(), image.height(), gpu::Format::R8G8B8A8_Unorm, &data);
	}

	bool D3D11Texture::createDynamic(gpu::Device* device, const uint32 width, const uint32 height, const uint32 format)
	{
		// Every format starts at zero, so that frames drawn before the first fill are deterministic.
		const uint32 pixelSize = std::max(1u, gpu::FormatSize(format));
		// Rounds each row up to a multiple of 4 bytes: 5 pixels of 1 byte take 8, 5 pixels of 4
		// bytes take 20. The minimum pixel size of 1 keeps the pitch above zero for a format whose
		// size is reported as 0.
		const uint32 pitch = (width * pixelSize + 3) / 4 * 4;
		const std::vector<uint8> zeros(static_cast<size_t>(pitch) * height, 0);
		const gpu::SubresourceData data{ zeros.data(), pitch };
		return createUpdatable(device, width, height, format, &data);
	}

	// Must succeed before textures are used. It also makes the 16x16 yellow texture that is
	// registered as the null entry of m_textures.
	bool CD3D11Texture::init(gpu::Device* device, gpu::Context* context)
	{
		m_device = device;
		m_context = context;
		auto null = std::make_shared<D3D11Texture>();
		if (!device || !null->createFromImage(device, Image(16, 16, Color(255, 255, 0, 255)), false))
		{
			Log(1, u"CD3D11Texture: Null Texture の作成に失敗しました。");
			return false;
		}
		m_textures.setNull(null);
		return true;
	}

	// Common end of the create methods. It reads m_created instead of a result, so a failed
	// creation and a missing device both end here with a log entry and id 0.
	uint32 CD3D11Texture::add(const std::shared_ptr<D3D11Texture>& texture)
	{
		if (!texture->m_created)
		{
			Log(1, u"CD3D11Texture: Texture の作成に失敗しました。");
			return 0;
		}
		return m_textures.add(texture);
	}

	uint32 CD3D11Texture::createFromImage(const Image& image, const bool mipmap)
	{
		if (!image)
		{
			Log(1, u"CD3D11Texture: 空の Image から Texture を作成することはできません。");
			return 0;
		}
		auto texture = std::make_shared<D3D11Texture>();
		if (m_device)
		{
			// The result is not needed here, because add() sees the outcome in m_created.
			texture->createFromImage(m_device, image, mipmap);
		}
		return add(texture);
	}

	uint32 CD3D11Texture::createDynamicFromImage(const Image& image)
	{
		if (!image)
		{
			Log(1, u"CD3D11Texture: 空の Image から Texture を作成することはできません。");
			return 0;
		}
		auto texture = std::make_shared<D3D11Texture>();
		if (m_device)
		{
			texture->createDynamicFromImage(m_device, image);
		}
		return add(texture);
	}

	uint32 CD3D11Texture::createDynamic(const uint32 width, const uint32 height, const uint32 format)
	{
		// Sizes of zero or above the limit return id 0 without a log entry, before memory for the
		// zeros is taken.
		if (width == 0 || height == 0 || width > MaxBlankSide || height > MaxBlankSide)
		{
			return 0;
		}
		auto texture = std::make_shared<D3D11Texture>();
		if (m_device)
		{
			texture->createDynamic(m_device, width, height, format);
		}
		return add(texture);
	}

	// Removes the registry's entry. A shared pointer obtained earlier, for example from
	// gpuTexture(), still keeps its GPU texture alive.
	void CD3D11Texture::release(const uint32 id)
	{
		m_textures.erase(id);
	}

	Point CD3D11Texture::getSize(const uint32 id)
	{
		const auto texture = m_textures.get(id);
		return texture ? Point(texture->m_width, texture->m_height) : Point(0, 0);
	}

	bool CD3D11Texture::hasMipmap(const uint32 id)
	{
		const auto texture = m_textures.get(id);
		return texture && texture->m_mipmap;
	}

	uint32 CD3D11Texture::getFormat(const uint32 id)
	{
		const auto texture = m_textures.get(id);
		return texture ? texture->m_format : 0;
	}

	std::shared_ptr<gpu::Texture2D> CD3D11Texture::gpuTexture(const uint32 id) const
	{
		const auto texture = m_textures.get(id);
		return texture ? texture->m_texture : nullptr;
	}

	bool CD3D11Texture::isOpaque(const uint32 id) const
	{
		const auto texture = m_textures.get(id);
		return texture && texture->m_opaque;
	}

	// Gate for the fill methods: the texture needs a staging copy and the four-byte RGBA format,
	// because write() treats each pixel as a Color. The form text only names the calling variant
	// in the log. A failed lookup returns null without logging.
	std::shared_ptr<D3D11Texture> CD3D11Texture::updatable(const uint32 id, const char16_t* form)
	{
		const auto texture = m_textures.get(id);
		if (!texture)
		{
			return nullptr;
		}
		if (texture->m_usage != gpu::Usage::Default || !texture->m_staging)
		{
			Log(1, String(u"failed: CD3D11Texture::fill(") + form + u") Texture usage が D3D11_USAGE_DEFAULT ではありません。");
			return nullptr;
		}
		if (texture->m_format != gpu::Format::R8G8B8A8_Unorm)
		{
			Log(1, String(u"failed: CD3D11Texture::fill(") + form + u") Texture format が DXGI_FORMAT_R8G8B8A8_UNORM ではありません。");
			return nullptr;
		}
		return texture;
	}

	// Writes the rectangle into the staging copy, then copies that area to the texture shaders
	// read. It checks no bounds: callers must pass a rectangle inside the texture and, if there is
	// an image, one of the texture's exact size.
	bool CD3D11Texture::write(D3D11Texture& texture, const bool wait, const Rect& rect, const Image* image,
		const Color& color)
	{
		gpu::MappedSubresource mapped;
		// Without wait, mapping fails while the GPU still uses the staging copy. The call then
		// returns false with the texture unchanged, and the caller can try again later.
		if (m_context->Map(texture.m_staging, gpu::MapType::Write, !wait, mapped) < 0)
		{
			return false;
		}
		auto* rows = static_cast<uint8*>(mapped.data);
		for (int32 y = rect.y; y < rect.y + rect.h; ++y)
		{
			// Rows are rowPitch bytes apart, which can be more than width * 4. With a pitch of
			// 512, row 2 starts at byte 1024 even if the texture is only 100 pixels wide.
			auto* row = reinterpret_cast<Color*>(rows + static_cast<size_t>(y) * mapped.rowPitch);
			if (image)
			{
				// The image is read at the same position that is written, not from its top-left
				// corner. For a rectangle at (10, 20) and a width of 100, the first source pixel
				// is 20 * 100 + 10 = 2010.
				std::memcpy(row + rect.x, image->data() + static_cast<size_t>(y) * image->width() + rect.x,
					static_cast<size_t>(rect.w) * 4);
			}
			else
			{
				std::fill(row + rect.x, row + rect.x + rect.w, color);
			}
		}
		// D3D11 does not allow copying from a mapped resource, so this must come before the copy.
		m_context->Unmap(texture.m_staging);
		if (rect.x == 0 && rect.y == 0 && rect.w == texture.m_width && rect.h == texture.m_height)
		{
			m_context->CopyResource(texture.m_texture, texture.m_staging);
		}
		else
		{
			gpu::Box box;
			box.left = static_cast<uint32>(rect.x);
			box.top = static_cast<uint32>(rect.y);
			// Right and bottom are exclusive: x = 10 with w = 5 gives 10 to 15 and covers pixels
			// 10 to 14.
			box.right = static_cast<uint32>(rect.x + rect.w);
			box.bottom = static_cast<uint32>(rect.y + rect.h);
			m_context->CopySubresourceRegion(texture.m_texture, box.left, box.top, texture.m_staging, box);
		}
		return true;
	}

	std::shared_ptr<D3D11Texture> CD3D11Texture::updatableFor(const uint32 id, const Image& image)
	{
		auto texture = updatable(id, u"Image");
		if (!texture)
		{
			return nullptr;
		}
		// The sizes must match exactly even for a region fill, since write() uses texture
		// coordinates to index the image.
		if (static_cast<int32>(image.width()) != texture->m_width || static_cast<int32>(image.height()) != texture->m_height)
		{
			Log(1, u"failed: CD3D11Texture::fill(Image) Image のサイズは Texture のサイズと同じにする必要があります。");
			return nullptr;
		}
		return texture;
	}

	bool CD3D11Texture::fill(const uint32 id, const Image& image, const bool wait)
	{
		const auto texture = updatableFor(id, image);
		if (!texture)
		{
			return false;
		}
		// The colour argument is ignored when an image is given.
		return write(*texture, wait, Rect(0, 0, texture->m_width, texture->m_height), &image, Color());
	}

	bool CD3D11Texture::fill(const uint32 id, const Color& color, const bool wait)
	{
		const auto texture = updatable(id, u"Color");
		if (!texture)
		{
			return false;
		}
		return write(*texture, wait, Rect(0, 0, texture->m_width, texture->m_height), nullptr, color);
	}

	namespace
	{
		// Moves a rectangle that starts outside onto the edge (size kept), then cuts what overhangs.
		Rect Clip(Rect rect, const int32 width, const int32 height)
		{
			// For a width of 100, x = -10 with w = 30 becomes x = 0 with w still 30, while x = 90
			// with w = 30 is cut to 10. A start of 120 gives w = -20, which callers treat as
			// empty.
			rect.x = std::max(rect.x, 0);
			rect.y = std::max(rect.y, 0);
			rect.w = std::max(rect.w, 0);
			rect.h = std::max(rect.h, 0);
			// The sum is taken in 64 bits because x and w can each be near the 32-bit limit, where
			// a wrapped sum would pass the test.
			if (static_cast<int64>(rect.x) + rect.w > width)
			{
				rect.w = width - rect.x;
			}
			if (static_cast<int64>(rect.y) + rect.h > height)
			{
				rect.h = height - rect.y;
			}
			return rect;
		}
	}

	bool CD3D11Texture::fillRegion(const uint32 id, const Image& image, const bool wait, const Rect& rect)
	{
		const auto texture = updatableFor(id, image);
		if (!texture)
		{
			return false;
		}
		const Rect clipped = Clip(rect, texture->m_width, texture->m_height);
		// Nothing left to write counts as success, but only after the id, format and image size
		// have been accepted.
		if (clipped.w <= 0 || clipped.h <= 0)
		{
			return true;
		}
		return write(*texture, wait, clipped, &image, Color());
	}

	bool CD3D11Texture::fillRegion(const uint32 id, const Color& color, const bool wait, const Rect& rect)
	{
		const auto texture = updatable(id, u"Color");
		if (!texture)
		{
			return false;
		}
		const Rect clipped = Clip(rect, texture->m_width, texture->m_height);
		if (clipped.w <= 0 || clipped.h <= 0)
		{
			return true;
		}
		return write(*texture, wait, clipped, nullptr, color);
	}

	// Writes one glyph into an alpha-only atlas. Unlike the region fills it does not clip: the
	// region must lie fully inside the texture.
	bool CD3D11Texture::MapFont(const Texture& handle, const Rect& region, const uint8* glyph, const uint32 padding)
	{
		const auto texture = m_textures.get(handle.id());
		if (!texture)
		{
			return false;
		}
		if (texture->m_usage != gpu::Usage::Default || !texture->m_staging)
		{
			Log(1, u"failed: CD3D11Texture::MapFont() Texture usage が Dyanmic ではありません。");
			return false;
		}
		if (texture->m_format != gpu::Format::A8_Unorm)
		{
			Log(1, u"failed: CD3D11Texture::MapFont() Texture format が DXGI_FORMAT_A8_UNORM ではありません。");
			return false;
		}
		// A region outside the atlas would write past the staging copy: refused.
		if (!glyph || region.x < 0 || region.y < 0 || region.w <= 0 || region.h <= 0
			|| static_cast<int64>(region.x) + region.w > texture->m_width
			|| static_cast<int64>(region.y) + region.h > texture->m_height)
		{
			return false;
		}
		gpu::MappedSubresource mapped;
		// Waits for the GPU if the staging copy is still in use, since this method offers no
		// choice.
		if (m_context->Map(texture->m_staging, gpu::MapType::Write, false, mapped) < 0)
		{
			return false;
		}
		// Source rows are padding bytes longer than the region. With w = 10 and padding = 2, row 3
		// starts at byte 36, and 8 rows need at least 7 * 12 + 10 = 94 readable bytes.
		const size_t stride = static_cast<size_t>(region.w) + padding;
		for (int32 i = 0; i < region.h; ++i)
		{
			uint8* row = static_cast<uint8*>(mapped.data) + static_cast<size_t>(region.y + i) * mapped.rowPitch + region.x;
			for (int32 j = 0; j < region.w; ++j)
			{
				// Scales coverage from 0..16 to 0..255: 16 gives 255 and 8 gives 127. Larger input
				// wraps in the byte cast, so 17 would give 14.
				row[j] = static_cast<uint8>((glyph[i * stride + j] * 255) / 16);
			}
		}
		m_context->Unmap(texture->m_staging);
		gpu::Box box;
		box.left = static_cast<uint32>(region.x);
		box.top = static_cast<uint32>(region.y);
		box.right = static_cast<uint32>(region.x + region.w);
		box.bottom = static_cast<uint32>(region.y + region.h);
		m_context->CopySubresourceRegion(texture->m_texture, box.left, box.top, texture->m_staging, box);
		return true;
	}

	void CD3D11Texture::setPS(const uint32 slot, const Texture& texture)
	{
		setPS(slot, texture.id());
	}

	// When the lookup finds no texture, or before a context is set, the slot keeps its previous
	// binding.
	void CD3D11Texture::setPS(const uint32 slot, const uint32 id)
	{
		const auto texture = m_textures.get(id);
		if (texture && m_context)
		{
			m_context->PSSetShaderResources(slot, 1, &texture->m_view);
		}
	}

	void CD3D11Texture::setVS(const uint32 slot, const Texture& handle)
	{
		const auto texture = m_textures.get(handle.id());
		if (texture && m_context)
		{
			m_context->VSSetShaderResources(slot, 1, &texture->m_view);
		}
	}

	// Returns a raw new object that the caller must own. It needs init() before it can create
	// textures.
	template <>
	IOrvexTexture* createComponent<IOrvexTexture>()
	{
		return new CD3D11Texture();
	}
}
