// IOrvexRecorder: the component interface for microphone recording.
#pragma once
#include "engine/core/ComponentFactory.hpp"

namespace orx
{
	class IOrvexRecorder
	{
	public:
		virtual ~IOrvexRecorder() = default;

		virtual bool init() = 0;
	};

	template <>
	IOrvexRecorder* createComponent<IOrvexRecorder>();
}
