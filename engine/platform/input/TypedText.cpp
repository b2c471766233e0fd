// The shared pending-text buffer.
#include "engine/platform/input/TypedText.hpp"
#include <mutex>

namespace orx::platform::input
{
	// Holds SharedText's mutex and pending UTF-16 units together, so that append and take work on
	// the same string under one lock.
	struct SharedText::State
	{
		std::mutex lock;
		std::u16string text;
	};

	SharedText::SharedText() : m_state(new State) {}

	SharedText::~SharedText()
	{
		delete m_state;
	}

	void SharedText::append(const char16_t character)
	{
		std::lock_guard guard(m_state->lock);
		m_state->text.push_back(character);
	}

	std::u16string SharedText::take()
	{
		std::u16string taken;
		std::lock_guard guard(m_state->lock);
		// Swapping with an empty string hands over the text and clears the buffer.
		taken.swap(m_state->text);
		return taken;
	}
}
