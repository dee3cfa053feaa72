#pragma once

#include "core/bid_convert.h"
#include "core/shared_values.h"
#include "platform/gdi/surface.h"
#include "platform/print/mono_print.h"
#include "platform/window/backing_store_warm_up.h"
#include "ui/file/file_chooser.h"
#include "ui/main/drawing_machine.h"
#include "ui/main/main_menu.h"
#include "ui/main/picture_document.h"

#include <QMainWindow>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <string>

class QAction;
class QKeyEvent;
class QPrinter;
class QLabel;
class QMimeData;
class QPushButton;

namespace tavo {

struct SmallestWindow;

class ClientArea;
class MonoPictureWidget;
class PictureScrollBar;
class WorkSurface;
class ZoomSurface;

// The main window Form1. One class, its members defined by concern in several files:
//   main_window_layout.cpp   the elements of the client area and the menu bar
//   main_window_startup.cpp  start-up from the command line, conversion and presentation
//   main_window_view.cpp     zoom, standard view, layout, scrolling, keys, wheel, corner button
//   main_window_file.cpp     the open command, dropped files, the folder keys, window
//                            settings, the exits
//   main_window_drawing.cpp  edit mode, the drawing tools, the mouse on the work surface and
//                            the keys of the drawing history
//   main_window_clip.cpp     the clip mode toggle
//   main_window_colour.cpp   the colour command
//   main_window_help.cpp     the help and about commands, F1
//   main_window_output.cpp   save as BMP, copy, fit to picture, taking the selection
//   main_window_print.cpp    print
// Beside them in ui/main: main_menu and menu_state (the menu tree and its rules),
// client_area, picture_widgets, picture_scroll_bar and work_surface (the elements), and the
// arithmetic without Qt that the tests drive directly: viewport, command_line and output_rules
// (library tavo_viewport), and in tavo_drawing drawing_machine (the mouse protocol of the work
// surface and its pen), drawing_canvas (what it draws on), drawing_geometry and
// picture_document (the loaded picture, the work pixels and the selection: what the commands
// read and change, and the picture elements show).
// State lives in the shared values and in the check marks of the menu (see main_menu.h).
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    SharedValues& values() { return m_values; }
    const MainMenu& menu() const { return m_menu; }
    const QString& helpFileName() const { return m_helpFileName; }

    // --- start-up and opening (main_window_startup.cpp)
    // Runs the start-up; argument is the command line after the program's name, as the
    // bytes it was given (a file name need not be valid in any encoding).
    void startUp(const std::string& argument);
    void startUp(const QString& argument);
    // The open command FILOpen.
    void openCommand();
    // Opens a picture: converts BidFileName and, when that succeeded, presents the picture,
    // with the busy pointer up from the file's acceptance to the end of the presentation; then
    // tells the user when the file is not a BID file or cannot be read (then BidFileName is
    // emptied). The start-up, the chooser (through its hook) and dropped files all open here.
    ConvertOutcome convertAndPresent();
    // Loads the temporary picture into Image1; false (and no picture) when it cannot be read.
    bool loadTemporaryPicture();
    // The document's picture, shown by Image1.
    void setLoadedPicture(std::shared_ptr<const picture::MonoPicture> picture);

    // --- file commands and the end of a run (main_window_file.cpp)
    // Start-up: the placement and colours from the profile (the placement grown by 320 twips
    // is stored for the time the program runs).
    void restoreWindowSettings();
    SmallestWindow smallestUsableWindow() const;
    // The menu item End: deletes the temporary picture, stores the placement, ends the program.
    void exitByMenu();
    // The end of a run (temporary picture deleted, placement stored) unless it has been done:
    // for a process that ends without its window being closed.
    void endRunOnce();

    // --- viewing (main_window_view.cpp)
    void ZoomPicture(float zoom);
    void showStandardView();
    // Lays the bars out for the current client size and scrolls back to the origin.
    void layoutPictureArea();

    // --- drawing tools (main_window_drawing.cpp, main_window_clip.cpp)
    // The edit mode command PAINT: edit mode on when PAINT is unchecked, else off.
    void toggleEditMode();
    // A tool command MNULINE, MNUBOX or MNUPNT.
    void chooseTool(QAction& tool);
    // The clip mode toggle BIDCUT.
    void toggleClipMode();
    // The drawing tool whose item carries the check mark.
    drawing::Tool checkedTool() const;
    // The mouse protocol of the work surface, with the pen it draws with.
    const drawing::DrawingMachine& drawingMachine() const { return *m_drawing; }

    // --- output commands (main_window_output.cpp)
    // BMPSAVE: saves the picture, its drawings or the selection as a BMP file.
    void saveCommand();
    // The chooser's save once it has the name: TMPPIC's selection or what is drawn on BUFFERPIC
    // as a BMP file at path.
    bool saveSurface(const std::string& path, SaveSource source);
    // BIDCOPY: puts the same on the clipboard.
    void copyCommand();
    // BIDPRT (main_window_print.cpp): prints the picture the client area shows on the
    // default printer.
    void printCommand();
    // BIDPICSIZE: sizes the window so that its client area is the picture.
    void fitWindowToPicture();
    // Where printing goes: the system's default printer unless a source is set (tests print
    // to a file); a source that gives no printer means there is none.
    void setPrinterSource(std::function<std::unique_ptr<QPrinter>()> source);
    // What printing asks whether its band's memory can be had: the system unless set (tests
    // make it say no).
    void setPrintMemory(print::MemoryProbe hasMemory) { m_printMemory = std::move(hasMemory); }
    // The retained image of TMPPIC after the selection was taken: the selected rectangle.
    const gdi::Surface& selectionImage() const { return m_document.selection(); }
    // The loaded picture, the work pixels and the selection the commands work on.
    const PictureDocument& document() const { return m_document; }
    PictureDocument& document() { return m_document; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // main_window_view.cpp
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // main_window_file.cpp
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // main_window_layout.cpp
    void createClientArea();
    void createMenuBar();
    void connectViewing();

    // main_window_startup.cpp
    // Caption and Image1 for the freshly converted picture: converted, as the conversion kept
    // it, or else the temporary picture read back; false (and no picture, the initial caption)
    // when that cannot be loaded. Every caller shows the standard view next, which gives the
    // bars their ranges for the new picture and scrolls back to its origin.
    bool presentPicture(std::shared_ptr<picture::MonoPicture> converted = nullptr);

    // main_window_file.cpp
    void connectFileCommands();
    void endRun();
    // The one local file a drag carries when a file may be opened now.
    std::optional<std::string> droppedFile(const QMimeData* mime) const;
    // Space and BackSpace open the next and the previous BID file of the picture's folder
    // while the open command is available; true when the key was taken so.
    bool folderKey(const QKeyEvent& event);

    // main_window_view.cpp
    int clientWidth() const;
    int clientHeight() const;
    void applyRangeRule(double contentWidth, double contentHeight);
    // The range rule for content of that size, with both bars back at 0.
    void scrollFromOrigin(double contentWidth, double contentHeight);
    void applyVisibilityRule(double contentWidth, double contentHeight);
    void applyCornerButtonRule();
    void moveSurfacesTo(int left, int top);
    void scrollHorizontally(int value);
    void scrollVertically(int value);
    // End, Home and the arrows, taken before the control with the focus sees them.
    bool keyPreview(const QKeyEvent& event);
    void turnWheel(int notches, bool horizontal);
    void turnZoomWheel(int notches);
    int shownZoomLevel() const;
    bool pageKey(int key);
    void toggleHiddenPicture();

    // main_window_colour.cpp
    void connectColourCommand();

    // main_window_help.cpp
    void connectHelpCommands();
    // F1 in the main window or its menus asks for the topic of the highlighted item or of
    // the window; true when the key was taken.
    bool contextHelpKey(QObject* watched, QEvent* event);

    // main_window_drawing.cpp
    void connectDrawing();
    void editModeOn();
    void editModeOff();
    // The work surface takes the picture and the document makes fresh work pixels of it:
    // std::bad_alloc, with none made, when there is no memory for them.
    void beginWorkOnPicture();
    // Hides the work surface; outside edit mode its drawings (the clip frame) go with it.
    void hideWorkSurface();
    drawing::Modes drawingModes() const;
    // The mouse on the work surface: button state (1 = left alone) and picture position.
    void pressOnWorkSurface(int button, float x, float y);
    void dragOnWorkSurface(int button, float x, float y);
    void releaseOnWorkSurface(int button, float x, float y);
    void doubleClickOnWorkSurface();
    // Ctrl+Z takes back the last drawing of edit mode, Ctrl+Y and Ctrl+Shift+Z draw it again;
    // true when the key was one of them and edit mode is on.
    bool historyKey(const QKeyEvent& event);

    // main_window_print.cpp
    void connectPrinting();
    // The picture element the client area shows, as the printer takes it.
    print::MonoElement shownElement() const;

    // main_window_output.cpp
    void connectOutput();
    // Removes the clip frame and copies the selected rectangle into TMPPIC's retained image.
    void takeSelection();

    SharedValues m_values;
    QString m_helpFileName;
    bool m_runEnded = false; // endRun has run
    MainMenu m_menu;

    PictureDocument m_document; // goes after the elements that show it (see ~MainWindow)
    ClientArea* m_client = nullptr;
    // The elements of the client area, named Image1, OMAKE … as their objectName says.
    MonoPictureWidget* m_image1 = nullptr;  // the picture at natural size, the standard view
    QLabel* m_omake = nullptr;              // the hidden 32 x 32 picture the corner button shows
    ZoomSurface* m_tmpPic = nullptr;        // the zoomed picture; the selection's retained image
    WorkSurface* m_bufferPic = nullptr;     // the work surface: zoom source, drawing, clipping
    PictureScrollBar* m_hScroll1 = nullptr; // the horizontal scroll offset
    PictureScrollBar* m_vScroll1 = nullptr; // the vertical scroll offset
    QPushButton* m_btnNul = nullptr;        // the button in the corner where the bars meet
    std::unique_ptr<drawing::DrawingMachine> m_drawing; // the mouse protocol and pen of BUFFERPIC

    std::string m_rememberedFileName; // BidFileName as the save command found it
    std::string m_folderPlace;        // the file the last folder key opened or tried
    std::function<std::unique_ptr<QPrinter>()> m_printerSource;
    print::MemoryProbe m_printMemory = print::systemHasMemory;
    window::BackingStoreWarmUp m_storeWarmUp; // the first frame's pages, made ahead
};

} // namespace tavo
