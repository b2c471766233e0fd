// Texture: the shared handle of a texture of the texture component.
#pragma once
#include <memory>
#include "engine/base/Types.hpp"
#include "engine/core/OrvexHandle.hpp"

namespace orx
{
	class IOrvexTexture;

	class Texture
	{
	public:
		struct Handle
		{
			static IOrvexTexture* GetOwner();
		};

		// The Null texture (id 0).
		Texture();

		virtual ~Texture() = default;

		Texture(const Texture&) = default;
		Texture& operator=(const Texture&) = default;

		uint32 id() const;

	protected:
		// A texture the component has just made under id (0 when it failed).
		explicit Texture(uint32 createdId);

	private:
		SharedHandle<Handle> m_handle;
	};
}
