// Font: the public handle over the font component.
#include "engine/api/Font.hpp"

namespace orx
{
	namespace
	{
		// Creates fonts in the font component and keeps each as an id in a shared handle; drawing
		// and measuring look the component up again and pass it that id. While the component is
		// null, creation yields id 0 and drawing returns a rect of no size at the given position.
		uint32 Create(const String& faceName, const int32 size)
		{
			IOrvexFont* fonts = Font::Handle::GetOwner();
			return fonts ? fonts->create(faceName, size) : 0;
		}
	}

	IOrvexFont* Font::Handle::GetOwner()
	{
		return OrvexEngine::GetFont();
	}

	Font::Font()
		: m_handle(MakeHandle<Handle>())
	{
	}

	Font::Font(const int32 size, const String& faceName)
		: m_handle(MakeCreatedHandle<Handle>(Create(faceName, size)))
	{
	}

	// The component's own name for the typeface comes first; TypefaceName() steps in only while
	// there is no component.
	Font::Font(const int32 size, const Typeface typeface)
		: Font(size, Handle::GetOwner() ? Handle::GetOwner()->typefaceName(typeface) : TypefaceName(typeface))
	{
	}

	uint32 Font::id() const
	{
		return m_handle->id();
	}

	int32 Font::size() const
	{
		IOrvexFont* fonts = Handle::GetOwner();
		return fonts ? fonts->size(id()) : 0;
	}

	RectF Font::draw(const String& text, const Vec2& pos, const Color& color, const double lineSpacing) const
	{
		IOrvexFont* fonts = Handle::GetOwner();
		return fonts ? fonts->draw(id(), text, pos, lineSpacing, color) : RectF(pos.x, pos.y, 0, 0);
	}

	RectF Font::drawCenter(const String& text, const Vec2& centre, const Color& color, const double lineSpacing) const
	{
		const Rect r = region(text, Point(0, 0), lineSpacing);
		// Subtracting r.x and r.y cancels the measured region's own offset. With r = (2, 4, 100,
		// 20) and centre (200, 100) the text is drawn at (148, 86), so its region spans x 150 to
		// 250 and y 90 to 110.
		return draw(text, Vec2(centre.x - (r.w / 2 + r.x), centre.y - (r.h / 2 + r.y)), color, lineSpacing);
	}

	Rect Font::region(const String& text, const Point& pos, const double lineSpacing) const
	{
		IOrvexFont* fonts = Handle::GetOwner();
		Rect r = fonts ? fonts->region(id(), text, lineSpacing) : Rect();
		r.x += pos.x;
		r.y += pos.y;
		return r;
	}

	Rect Font::region(const String& text, const double lineSpacing) const
	{
		return region(text, Point(0, 0), lineSpacing);
	}

	DrawableText Font::operator()(const String& text) const
	{
		return DrawableText(*this, text);
	}

	RectF DrawableText::draw(const Vec2& pos, const Color& color, const double lineSpacing) const
	{
		IOrvexFont* fonts = Font::Handle::GetOwner();
		return fonts ? fonts->draw(font.id(), text, pos, lineSpacing, color) : RectF(pos.x, pos.y, 0, 0);
	}
}
