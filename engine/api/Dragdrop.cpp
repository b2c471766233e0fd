// Dragdrop: each function asks the Dragdrop component.
#include "engine/api/Dragdrop.hpp"
#include "engine/core/OrvexEngine.hpp"

namespace orx::Dragdrop
{
	// Forwards drag-and-drop requests to whatever component the engine returns at the time of the
	// call, and keeps no state here. While that component is null, AcceptFiles() does nothing and
	// the queries answer false, an empty list or a default Point.
	bool IsAcceptingFiles()
	{
		IOrvexDragdrop* dragdrop = OrvexEngine::GetDragdrop();
		return dragdrop && dragdrop->isAcceptingFiles();
	}

	void AcceptFiles(const bool accept)
	{
		if (IOrvexDragdrop* dragdrop = OrvexEngine::GetDragdrop())
		{
			dragdrop->acceptFiles(accept);
		}
	}

	bool HasNewFilePaths()
	{
		IOrvexDragdrop* dragdrop = OrvexEngine::GetDragdrop();
		return dragdrop && dragdrop->hasNewFilePaths();
	}

	std::vector<FilePath> TakeFilePaths()
	{
		IOrvexDragdrop* dragdrop = OrvexEngine::GetDragdrop();
		return dragdrop ? dragdrop->takeFilePaths() : std::vector<FilePath>();
	}

	Point GetDropPos()
	{
		IOrvexDragdrop* dragdrop = OrvexEngine::GetDragdrop();
		return dragdrop ? dragdrop->getDropPos() : Point();
	}
}
