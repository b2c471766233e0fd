// A temporary directory of one test, removed with everything in it at the end.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include "engine/base/String.hpp"
#include "engine/platform/text/Unicode.hpp"

namespace orx::test
{
	// Creates a uniquely named directory on construction and deletes it with its contents on
	// destruction, which is why copying is disabled: a second owner would delete it too early.
	class TempDir
	{
	public:
		TempDir()
		{
			std::string pattern = (std::filesystem::temp_directory_path() / "orvex-test-XXXXXX").string();
			// mkdtemp replaces the X characters in place, so it needs a writable buffer; on
			// failure the path stays empty.
			if (::mkdtemp(pattern.data()))
			{
				m_path = pattern;
			}
		}

		~TempDir()
		{
			// The error code keeps the destructor from throwing. Owner rights come back first,
			// since a test may have removed them.
			std::error_code ec;
			std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, ec);
			std::filesystem::remove_all(m_path, ec);
		}

		TempDir(const TempDir&) = delete;
		TempDir& operator=(const TempDir&) = delete;

		const std::string& native() const { return m_path; }

		// A path inside the directory, as the engine spells it.
		String operator/(const std::string& name) const { return platform::text::FromUTF8(m_path + "/" + name); }

		std::string nativeChild(const std::string& name) const { return m_path + "/" + name; }

		void writeBytes(const std::string& name, const std::string& bytes) const
		{
			// The temporary stream closes with this statement, so the bytes can be read back at
			// once.
			std::ofstream(nativeChild(name), std::ios::binary) << bytes;
		}

		std::string readBytes(const std::string& name) const
		{
			std::ifstream in(nativeChild(name), std::ios::binary);
			return std::string(std::istreambuf_iterator<char>(in), {});
		}

	private:
		std::string m_path;
	};
}
