// Runs a test inside a fresh empty directory and goes back to the previous one afterwards.
#pragma once
#include <climits>
#include <string>
#include <unistd.h>
#include "base/TempDir.hpp"

namespace orx::test
{
	class WorkingDir
	{
	public:
		WorkingDir()
		{
			char buffer[PATH_MAX];
			if (::getcwd(buffer, sizeof(buffer)))
			{
				m_previous = buffer;
			}
			m_entered = ::chdir(m_dir.native().c_str()) == 0;
		}

		~WorkingDir()
		{
			if (!m_previous.empty())
			{
				[[maybe_unused]] const int result = ::chdir(m_previous.c_str());
			}
		}

		WorkingDir(const WorkingDir&) = delete;
		WorkingDir& operator=(const WorkingDir&) = delete;

		bool entered() const { return m_entered; }

		const TempDir& dir() const { return m_dir; }

	private:
		TempDir m_dir;
		std::string m_previous;
		bool m_entered = false;
	};
}
