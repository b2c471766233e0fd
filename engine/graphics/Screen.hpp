// CScreen: lines of text printed over the picture, newest at the bottom, drawn each frame in
// the top-left corner in white with a black shadow.
#pragma once
#include <deque>
#include "engine/api/Font.hpp"
#include "engine/core/interfaces/IOrvexScreen.hpp"

namespace orx
{
	class CScreen final : public IOrvexScreen
	{
	public:
		static constexpr size_t MaxLines = 100;

		bool init() override { return true; }
		void print(const String& text) override;
		void println(const String& text) override;
		void draw(bool always) override;
		void clear() override;

		// Draws as draw does for a client area of width × height pixels.
		void draw(bool always, int32 width, int32 height);

		// The text drawn for a row limit of maxChars characters and maxLines rows.
		String compose(int32 maxChars, int32 maxLines) const;

		const std::deque<String>& lines() const { return m_lines; }
		const String& currentLine() const { return m_currentLine; }
		const String& composedText() const { return m_composedText; }

	private:
		void commitLine();

		String m_currentLine;
		std::deque<String> m_lines;
		String m_composedText;
		Font m_font;
		bool m_hasFont = false;
		bool m_changed = true;
	};
}
