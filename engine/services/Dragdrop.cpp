// CDragdrop: the waiting list of dropped paths and the drop position.
#include "engine/services/Dragdrop.hpp"
#include "engine/platform/window/Events.hpp"

namespace orx
{
	// Passes dropped paths between threads through one atomic pointer to a heap list. Whoever
	// exchanges the pointer out owns the list and must delete it, so each list is freed once,
	// whether it is taken, replaced, refused or left at destruction. The position travels
	// separately, packed into one atomic integer.
	CDragdrop::~CDragdrop()
	{
		delete m_waiting.exchange(nullptr);
	}

	void CDragdrop::setWindow(const WindowHandle hWnd)
	{
		m_hWnd = hWnd;
	}

	bool CDragdrop::isAcceptingFiles() const
	{
		return m_accepting.load();
	}

	void CDragdrop::acceptFiles(const bool accept)
	{
		if (accept == m_accepting.load())
		{
			return;
		}
		m_accepting.store(accept);
		platform::window::AcceptDroppedFiles(m_hWnd, accept);
		if (!accept)
		{
			delete m_waiting.exchange(nullptr);
		}
	}

	bool CDragdrop::hasNewFilePaths() const
	{
		// A list is only swapped in when it has paths.
		return m_waiting.load() != nullptr;
	}

	std::vector<FilePath> CDragdrop::takeFilePaths()
	{
		std::vector<FilePath>* taken = m_waiting.exchange(nullptr);
		if (!taken)
		{
			return {};
		}
		std::vector<FilePath> paths = std::move(*taken);
		delete taken;
		return paths;
	}

	Point CDragdrop::getDropPos() const
	{
		const uint64 packed = m_dropPos.load();
		return { static_cast<int32>(static_cast<uint32>(packed >> 32)), static_cast<int32>(static_cast<uint32>(packed)) };
	}

	void CDragdrop::onDropFiles(const std::vector<FilePath>& paths, const Point& pos)
	{
		if (!m_accepting.load() || paths.empty())
		{
			return;
		}
		// Stored before the list, so a thread that sees the new list also finds its position. The
		// inner uint32 cast stops a negative y from sign-extending over x.
		m_dropPos.store((static_cast<uint64>(static_cast<uint32>(pos.x)) << 32) | static_cast<uint32>(pos.y));
		// A newer drop replaces a list not yet taken; the two are not merged.
		delete m_waiting.exchange(new std::vector<FilePath>(paths));
	}

	template <>
	IOrvexDragdrop* createComponent<IOrvexDragdrop>()
	{
		return new CDragdrop();
	}
}
