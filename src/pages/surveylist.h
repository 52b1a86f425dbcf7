#pragma once
// The report list of networks that the site survey page and the survey
// dialog's frame share: seven columns (row icon, SSID, channel, signal,
// encryption, authentication, BSSID), sorted at first by signal, strongest
// first; the icon column's header does not sort.

class TSortListView;

enum SurveyColumn : int {
    SURVEY_COL_ICON = 0,
    SURVEY_COL_SSID,
    SURVEY_COL_CHANNEL,
    SURVEY_COL_SIGNAL,
    SURVEY_COL_ENCRYPTION,
    SURVEY_COL_AUTHENTICATION,
    SURVEY_COL_BSSID,
    SURVEY_COL_COUNT
};

// Column widths and alignments, the first sort state, header arrows, icon
// size, read-only rows with grid lines.
void SetupSurveyList(TSortListView* list);
