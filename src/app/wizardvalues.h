#pragma once
// The numbers the pages and the wizard window exchange through g_Var, the
// page operations and modal results, named once. Their values are the ones
// the settings and the navigation tables have always used.

#include <cstdint>

// g_Var.SetupMethod: what the setup-method page chose.
inline constexpr int32_t SETUP_METHOD_IP = 0;        // IP configuration (dynamic or static)
inline constexpr int32_t SETUP_METHOD_WIRELESS = 1;  // wireless configuration
inline constexpr int32_t SETUP_METHOD_ADVANCED = 2;  // advanced setting: Next stays on the page

// g_Var.WlSetupMethod: how the wireless network is joined.
inline constexpr int32_t WL_SETUP_WPS = 0;
inline constexpr int32_t WL_SETUP_MANUAL = 1;        // by hand (site survey: the chosen entry)
inline constexpr int32_t WL_SETUP_MANUAL_ENTRY = 2;  // site survey: the network typed in

// g_Var.WPSMethod.
inline constexpr int32_t WPS_METHOD_PIN = 0;
inline constexpr int32_t WPS_METHOD_PBC = 1;  // push button

// The direction argument of EnterPage / PageShown / LeavePage / PageHidden.
inline constexpr int DIR_FORWARD = 0;
inline constexpr int DIR_BACK = 1;

// Modal results of the wizard window and of the progress dialog.
inline constexpr int MR_SUCCESS = 1;
inline constexpr int MR_FAILURE = 2;
