// IOrvexProfiler: the component interface for FPS and the asset-churn guard.
#pragma once
#include "engine/base/Types.hpp"
#include "engine/core/ComponentFactory.hpp"

namespace orx
{
	class IOrvexProfiler
	{
	public:
		virtual ~IOrvexProfiler() = default;

		// Reads "Asset.bEnableWarning" from the configuration.
		virtual bool init() = 0;

		// Counts one frame into the current one-second window; the millisecond time it read.
		virtual uint32 tick() = 0;

		// Between frame composition and presentation.
		virtual void onPresent() = 0;

		// The frames of the last completed one-second window.
		virtual int32 getFPS() const = 0;

		// One resource handle was made (also when its creation failed and it holds id 0).
		virtual void onAssetCreated() = 0;

		// One resource was erased from its component's table.
		virtual void onAssetReleased() = 0;

		// False, with a message box, when assets were both created and released in each of the
		// last 30 frames; otherwise moves the counts on by one frame.
		virtual bool checkAssetChurn() = 0;
	};

	template <>
	IOrvexProfiler* createComponent<IOrvexProfiler>();
}
