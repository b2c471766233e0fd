// IOrvexWebcam: the component interface for webcam capture.
#pragma once
#include "engine/core/ComponentFactory.hpp"

namespace orx
{
	class IOrvexWebcam
	{
	public:
		virtual ~IOrvexWebcam() = default;

		virtual bool init() = 0;
	};

	template <>
	IOrvexWebcam* createComponent<IOrvexWebcam>();
}
