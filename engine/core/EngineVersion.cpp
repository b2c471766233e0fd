// The version file "engine/OrvexVersion".
#include "engine/core/EngineVersion.hpp"
#include "engine/api/Log.hpp"
#include "engine/base/BinaryReader.hpp"
#include "engine/base/FileSystem.hpp"
#include "engine/platform/window/MessageBox.hpp"

namespace orx
{
	namespace
	{
		// Compares the number stored in the version file with EngineVersionNumber. A missing file
		// and a different number both end in Fail, which logs before it shows the box, and in a
		// false result.
		void Fail(const String& text)
		{
			Log(0, text);
			platform::window::ShowMessageBox(text, u"Orvex エラー");
		}
	}

	bool checkEngineVersion()
	{
		BinaryReader reader(u"engine/OrvexVersion");
		if (!reader.isOpened())
		{
			Log(5, u"Orvex Version Validation ファイルを探した場所: " + FileSystem::FullPath(u"engine/OrvexVersion"));
			Fail(u"Orvex Version Validation ファイルがありません。");
			return false;
		}

		// A shorter file leaves the missing high bytes 0.
		uint8 bytes[4] = {};
		reader.read(bytes, 4);
		// Shifts rather than a cast of the array keep the result independent of the host's byte
		// order: bytes 1, 2, 0, 0 give 513.
		const uint32 value = static_cast<uint32>(bytes[0]) | (static_cast<uint32>(bytes[1]) << 8)
			| (static_cast<uint32>(bytes[2]) << 16) | (static_cast<uint32>(bytes[3]) << 24);
		if (static_cast<int32>(value) == EngineVersionNumber)
		{
			return true;
		}
		Fail(u"engine フォルダのバージョンが異なります。");
		return false;
	}
}
