// CDialog: the common dialogs.
#include "engine/services/Dialog.hpp"

namespace orx
{
	template <>
	IOrvexDialog* createComponent<IOrvexDialog>()
	{
		return new CDialog();
	}
}
