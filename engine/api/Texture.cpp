// Texture: the public handle over the texture component.
#include "engine/api/Texture.hpp"
#include "engine/core/interfaces/IOrvexTexture.hpp"

namespace orx
{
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

	uint32 Texture::id() const
	{
		return m_handle->id();
	}
}
