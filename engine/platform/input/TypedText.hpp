// The pending-text buffer that two threads share: the window thread appends typed characters, the
// main thread takes everything once per frame. Its lock is held only for the append or the take.
#pragma once
#include <string>

namespace orx::platform::input
{
	class SharedText
	{
	public:
		SharedText();
		~SharedText();
		SharedText(const SharedText&) = delete;
		SharedText& operator=(const SharedText&) = delete;

		void append(char16_t character);

		// The text appended since the last take; the buffer is left empty.
		std::u16string take();

	private:
		struct State;
		State* m_state;
	};
}
