// IOrvexMF: the component interface for media decoding and encoding.
#pragma once
#include "engine/core/ComponentFactory.hpp"

namespace orx
{
	class IOrvexMF
	{
	public:
		virtual ~IOrvexMF() = default;

		virtual bool init() = 0;
	};

	template <>
	IOrvexMF* createComponent<IOrvexMF>();
}
