// The life of a project in the desktop program: File > New, File > Open (a
// project file, or a text file as the start of a new project), View >
// Project, and the commit and save that the project dialog's buttons run.
// Every rule is the core's (vrb::Workbench); these functions show its
// results: window title, status fields, keyword summary, "Reference" field,
// fonts and the enabled commands.
#pragma once

#include <wx/font.h>
#include <wx/string.h>

namespace vrb::gui {

class MyFrame;
class VrbProject;

// The main window's title for a project file path: the program title, then
// " - [", the file name with extension, and "]" (empty brackets for no path).
wxString MainTitleFor(const wxString& projectPath);

// The 8-point fixed-pitch font of a face and encoding: the project font.
wxFont ProjectFont(const wxString& face, wxFontEncoding encoding);

// File > New: the project dialog with the defaults; OK commits.
void NewProject(MyFrame& main);
// File > Open: asks for a file, then OpenProjectFile.
void OpenProject(MyFrame& main);
// Opens a ".vrb" file, or starts a new project from a ".txt", ".ans" or
// ".asc" file (letter case ignored); other files are left alone.
void OpenProjectFile(MyFrame& main, const wxString& path);
// View > Project: the current project in the dialog, read-only.
void ViewProject(MyFrame& main);

// Commits the dialog into the project: the core's commit with the build
// reported in the dialog's progress controls, then the displays. With ask,
// offers to save. False when nothing was committed.
bool CommitProject(MyFrame& main, VrbProject& dialog, bool ask);
// The dialog's "Save" and "Save2": validate, choose a file, commit without
// asking, write. The dialog stays open.
void SaveFromDialog(MyFrame& main, VrbProject& dialog);
// The dialog's "OK": validate, commit asking to save, close with OK.
void AcceptDialog(MyFrame& main, VrbProject& dialog);

}  // namespace vrb::gui
