// CScreen: the message lines, their wrapping into rows and the drawing of the newest rows.
#include "engine/graphics/Screen.hpp"
#include <algorithm>
#include <vector>
#include "engine/base/StringFunctions.hpp"
#include "engine/core/Config.hpp"
#include "engine/core/OrvexEngine.hpp"
#include "engine/core/interfaces/IOrvexWindow.hpp"

namespace orx
{
	// Gathers printed characters into a current line, moves that line into a bounded history at
	// each newline, and at draw time wraps the newest lines to the window as one text. print and
	// println feed commitLine; draw derives its limits from the client size, has compose build the
	// text and keeps the result in m_composedText.
	template <>
	IOrvexScreen* createComponent<IOrvexScreen>()
	{
		return new CScreen();
	}

	void CScreen::commitLine()
	{
		// The oldest line leaves before the new one enters, so the history stays within MaxLines.
		if (m_lines.size() >= MaxLines)
		{
			m_lines.pop_front();
		}
		m_lines.push_back(std::move(m_currentLine));
		// A moved-from string has no guaranteed content, so it is emptied before the next
		// characters arrive.
		m_currentLine.clear();
	}

	void CScreen::print(const String& text)
	{
		for (const char16_t ch : text)
		{
			if (ch == u'\n')
			{
				commitLine();
			}
			else
			{
				m_currentLine.push_back(ch);
			}
		}
	}

	void CScreen::println(const String& text)
	{
		print(text);
		commitLine();
	}

	void CScreen::clear()
	{
		m_lines.clear();
		m_currentLine.clear();
		m_changed = true;
	}

	String CScreen::compose(const int32 maxChars, const int32 maxLines) const
	{
		// A negative limit becomes 0 here; cast directly to size_t it would turn into a huge one.
		const size_t limit = static_cast<size_t>(std::max(maxLines, 0));
		std::vector<String> pieces; // newest first
		{
			// The unfinished line is the newest, so its rows go first, bottom row leading.
			const std::vector<String> rows = Split(WrapText(m_currentLine, maxChars), u'\n');
			for (auto it = rows.rbegin(); it != rows.rend() && pieces.size() < limit; ++it)
			{
				pieces.push_back(*it);
			}
		}
		for (auto line = m_lines.rbegin(); line != m_lines.rend() && pieces.size() < limit; ++line)
		{
			const std::vector<String> rows = Split(WrapText(*line, maxChars), u'\n');
			for (auto it = rows.rbegin(); it != rows.rend(); ++it)
			{
				pieces.push_back(*it);
			}
		}
		String text;
		// Walking the pieces backwards restores reading order, with the oldest row at the top.
		for (auto it = pieces.rbegin(); it != pieces.rend(); ++it)
		{
			text += *it;
			text += u'\n';
		}
		return text;
	}

	namespace
	{
		// The main window's client size; the configured size while no window state exists.
		Point ClientSize()
		{
			if (const IOrvexWindow* window = OrvexEngine::GetWindow())
			{
				if (const WindowState* state = window->getState())
				{
					return state->clientSize;
				}
			}
			if (const IOrvexConfig* config = OrvexEngine::GetConfig())
			{
				return detail::ConfigWindowSize(config->getINIReader());
			}
			return detail::ConfigWindowSize(INIReader());
		}
	}

	void CScreen::draw(const bool always)
	{
		const Point size = ClientSize();
		draw(always, size.x, size.y);
	}

	void CScreen::draw(const bool always, const int32 width, const int32 height)
	{
		// A 1280 by 600 client area gives 80 characters and 25 rows; the minimums of 10 and 5 take
		// over in tiny windows.
		const int32 maxChars = std::max(10, width / 16);
		const int32 maxLines = std::max(5, height / 24);
		if (!always && !m_changed)
		{
			return;
		}
		if (!m_hasFont)
		{
			m_font = Font(11, u"Meiryo");
			m_hasFont = true;
		}
		m_composedText = compose(maxChars, maxLines);
		const DrawableText text = m_font(m_composedText);
		// The shadow goes first, one pixel right and down, so that the white text covers it.
		text.draw(Vec2(11, 11), Color(0, 0, 0, 255), 1.0);
		text.draw(Vec2(10, 10), Color(255, 255, 255, 255), 1.0);
		m_changed = false;
	}
}
