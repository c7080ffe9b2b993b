// The host's dialog manager: panels, items, browser controls.
#ifndef DG_MODULE_HPP
#define DG_MODULE_HPP

#include "DGBrowser.hpp"
#include "DGDialog.hpp"
#include "DGItem.hpp"
#include "DGPanel.hpp"

#endif
