#pragma once
// Opening what the launcher's document buttons name in the settings file:
// the quick installation guide and the registration page.

class QString;
class QWidget;

enum class OpenVerb { Open, Explore };

// Hands the named document or page to the desktop, found as
// CGlobalVar::ProgramFile says. A file that is not there, or that the
// desktop refuses, is reported over `parent` with the full name that was
// tried, so the user can open it by hand. An empty name does nothing.
// True when the desktop took it.
bool OpenNamedDocument(QWidget* parent, const QString& name, OpenVerb verb);
