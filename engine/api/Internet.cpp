// openURLInBrowser: the address checked, the rate limit asked, then the desktop's launcher.
#include "engine/api/Internet.hpp"
#include "engine/core/OrvexEngine.hpp"
#include "engine/platform/desktop/UriLauncher.hpp"
#include "engine/platform/text/Unicode.hpp"

namespace orx
{
	bool openURLInBrowser(const String& address)
	{
		if (!address.starts_with(u"http://") && !address.starts_with(u"https://"))
		{
			return false;
		}
		IOrvexInternet* internet = OrvexEngine::GetInternet();
		if (!internet || !internet->allowLaunch())
		{
			return false;
		}
		return platform::desktop::LaunchDefaultForUri(platform::text::ToUTF8(address));
	}
}
