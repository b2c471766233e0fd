// Little-endian fields and checked block reads shared by the engine's own image readers and writers.
#pragma once
#include <cstring>
#include <vector>
#include "engine/api/Log.hpp"
#include "engine/base/BinaryReader.hpp"
#include "engine/base/Types.hpp"

namespace orx::imagebytes
{
	inline uint16 Load16(const uint8* p)
	{
		return static_cast<uint16>(p[0] | (p[1] << 8));
	}

	inline uint32 Load32(const uint8* p)
	{
		return static_cast<uint32>(p[0]) | (static_cast<uint32>(p[1]) << 8)
			| (static_cast<uint32>(p[2]) << 16) | (static_cast<uint32>(p[3]) << 24);
	}

	inline void Store16(uint8* p, const uint32 v)
	{
		p[0] = static_cast<uint8>(v);
		p[1] = static_cast<uint8>(v >> 8);
	}

	inline void Store32(uint8* p, const uint32 v)
	{
		Store16(p, v);
		Store16(p + 2, v >> 16);
	}

	// Debug level: a refusal says nothing in the default log, its reason shows at the debug output level.
	inline constexpr int32 RefusalLevel = 6;

	// The reason a reader gives for a file that is shorter than its header says or inconsistent.
	inline void LogDamaged(const char16_t* reader, const String& path)
	{
		Log(RefusalLevel, String(reader) + u" : ファイル\"" + path + u"\" が壊れているか途中で切れています。");
	}

	// Exactly count bytes from position, checked against the file size before anything is allocated.
	inline bool ReadExactly(BinaryReader& reader, const int64 position, const size_t count, std::vector<uint8>& out)
	{
		if (position < 0 || position > reader.size()
			|| static_cast<uint64>(reader.size() - position) < static_cast<uint64>(count))
		{
			return false;
		}
		out.resize(count);
		reader.setPos(position);
		return reader.read(out.data(), static_cast<int64>(count)) == static_cast<int64>(count);
	}
}
