/*
 * Tests two pieces of dialog support. QtNameFilters turns a "Description|pattern" filter string
 * into Qt name filters. TAutoSaveTimer keeps a Qt timer running while the file manager has
 * auto-save turned on.
 */
#include <gtest/gtest.h>

#include "document/Fileman.h"
#include "document/ui/AutoSaveTimer.h"
#include "platform/ScriptedUserDialogs.h"
#include "platform/qt/QtUserDialogs.h"

namespace sarnova {
namespace {

TEST(QtUserDialogs, FiltersBecomeQtNameFilters) {
    EXPECT_EQ(QtNameFilters("Geometry File (*.geo)|*.geo"), QStringList{"Geometry File (*.geo)"});
    EXPECT_EQ(QtNameFilters("Macro Command Files (*.cmd)|*.cmd|Any File (*.*)|*.*"),
              (QStringList{"Macro Command Files (*.cmd)", "Any File (*)"}));
    // A description without patterns gets them added in brackets, with semicolons replaced by
    // spaces.
    EXPECT_EQ(QtNameFilters("Meshes|*.stl;*.obj"), QStringList{"Meshes (*.stl *.obj)"});
    EXPECT_TRUE(QtNameFilters("").isEmpty());
}

TEST(AutoSaveTimer, RunsWhileTheManagerSaysSo) {
    TScriptedUserDialogs Dialogs;
    TFileManager Manager(Dialogs);
    // Registry access is off, and the auto-save handler does nothing, so the test does not touch
    // the stored settings or write a file.
    Manager.EnableRegistryAccess = false;
    Manager.OnAutoSaveFile = [](TFileManager*, const std::string&) {};
    TAutoSaveTimer Timer(Manager);
    Manager.Loaded();
    EXPECT_FALSE(Timer.Timer().isActive());

    Manager.SetAutoSaveInterval(2);
    Manager.SetAutoSaveEnabled(true);
    EXPECT_TRUE(Timer.Timer().isActive());
    // An interval of 2 gives 120000 ms, so the interval counts in minutes.
    EXPECT_EQ(Timer.Timer().interval(), 120000);

    Manager.SetAutoSaveEnabled(false);
    EXPECT_FALSE(Timer.Timer().isActive());
}

}  // namespace
}  // namespace sarnova
