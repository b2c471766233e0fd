// CNotifier: window-thread requests through three process-wide atomic words.
#pragma once
#include "engine/core/interfaces/IOrvexNotifier.hpp"

namespace orx
{
	class CNotifier final : public IOrvexNotifier
	{
	public:
		void post(int32 code) override;

		int32 getRequest() override;

		void complete(bool result) override;

		Optional<bool> getResult() override;
	};
}
