// The operating system's cryptographic random source through getrandom().
#include "engine/platform/random/SystemRandom.hpp"
#include <cerrno>
#include <sys/random.h>

namespace orx::platform::random
{
	// Fills the words as raw bytes, asking again until the whole request is met.
	bool SystemRandomWords(std::uint32_t* words, const std::size_t count)
	{
		auto* bytes = reinterpret_cast<unsigned char*>(words);
		const std::size_t total = count * sizeof(std::uint32_t);
		std::size_t done = 0;
		while (done < total)
		{
			// One call may give fewer bytes than asked, so the next continues at done.
			const ssize_t n = ::getrandom(bytes + done, total - done, 0);
			if (n < 0)
			{
				// An interrupting signal is no failure.
				if (errno == EINTR)
				{
					continue;
				}
				return false;
			}
			done += static_cast<std::size_t>(n);
		}
		return true;
	}
}
