// OrvexHandle: the reference-counted holder of one resource id; the last copy gone, the owning
// component releases the id. Resource classes keep a shared pointer to one.
#pragma once
#include <memory>
#include "engine/base/Types.hpp"
#include "engine/core/OrvexEngine.hpp"

namespace orx
{
	// Tag is the empty type nested in a resource class (Texture::Handle); it names the owner with
	// static Owner* GetOwner(), which reaches the component through the registry and so gives
	// nullptr once the registry or the component is gone. The owner has release(uint32 id).
	template <class Tag>
	class OrvexHandle
	{
	public:
		explicit OrvexHandle(const uint32 id) noexcept
			: m_id(id)
		{
		}

		~OrvexHandle()
		{
			// A handle that outlives its component has nothing left to release.
			if (auto* owner = Tag::GetOwner())
			{
				owner->release(m_id);
			}
		}

		OrvexHandle(const OrvexHandle&) = delete;
		OrvexHandle& operator=(const OrvexHandle&) = delete;

		uint32 id() const noexcept { return m_id; }

	private:
		uint32 m_id;
	};

	template <class Tag>
	using SharedHandle = std::shared_ptr<OrvexHandle<Tag>>;

	// The handle of a default-constructed resource (id 0 unless given); the Profiler is not told.
	template <class Tag>
	SharedHandle<Tag> MakeHandle(const uint32 id = 0)
	{
		// One allocation for the handle and its counts.
		return std::make_shared<OrvexHandle<Tag>>(id);
	}

	// The handle of a resource just created by its component, failed (id 0) or not; tells the Profiler.
	template <class Tag>
	SharedHandle<Tag> MakeCreatedHandle(const uint32 id)
	{
		SharedHandle<Tag> handle = MakeHandle<Tag>(id);
		if (IOrvexProfiler* profiler = OrvexEngine::GetProfiler())
		{
			profiler->onAssetCreated();
		}
		return handle;
	}
}
