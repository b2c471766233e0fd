// IOrvexNotifier: the one-slot mailbox through which the main thread asks the primary
// (window) thread to do work that must run there.
#pragma once
#include "engine/base/Optional.hpp"
#include "engine/base/Types.hpp"
#include "engine/core/ComponentFactory.hpp"

namespace orx
{
	enum class NotifierRequest : int32
	{
		None = 0,
		CloseSplash = 1,
		OpenFileDialog = 2,
		SaveFileDialog = 3,
		ColorDialog = 4,
		FolderDialog = 5,
		FontDialog = 6,
		InitWebcam = 7,
	};

	class IOrvexNotifier
	{
	public:
		// The three mailbox words are process-wide and are left as they are.
		virtual ~IOrvexNotifier() = default;

		// User side: stores the code, then raises pending; a request still pending is overwritten.
		virtual void post(int32 code) = 0;

		// Primary side: 0 when nothing is pending, else the waiting code.
		virtual int32 getRequest() = 0;

		// Primary side: clears the code, stores the result, then lowers pending.
		virtual void complete(bool result) = 0;

		// User side: empty while a request is pending, else the last result.
		virtual Optional<bool> getResult() = 0;
	};

	template <>
	IOrvexNotifier* createComponent<IOrvexNotifier>();
}
