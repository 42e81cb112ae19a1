# What makes a clean build quicker without changing what is built (docs/benchmarks.md, "Building",
# says what each saves). hb27_speed_up_build() is called once, after every folder has made its
# targets, and goes through all of them: no folder's CMakeLists.txt needs to know.
#
# - Precompiled headers: the standard library's, Qt's and GoogleTest's headers are parsed once per
#   kind of target instead of once per file. The kinds are told apart by what a target links
#   (Qt Widgets, Qt Core only, neither; with GoogleTest or without), as a precompiled header only
#   serves files compiled with the same flags; one small target of each kind makes it and the
#   others reuse it. The link stays Qt-free: its targets get the standard library's headers only.
# - Unity builds: the files of a library are compiled a few at a time as one.
# - The tests' own code (what links GoogleTest) carries line tables only, not the description of
#   every type and variable: a quarter less to compile and less to link. Backtraces, the
#   sanitizers' reports among them, still name file and line; the code under test keeps the
#   build's full debug information. The preset tests, for work in a debugger, keeps it full.
# - lld links the programs (some seventy test programs, with their debug information) in a
#   third of the time GNU ld takes, with the same hardening (-z relro -z now).

option(HB27_LLD "Link with LLVM's linker lld (Debian: lld) where it is installed" ON)
option(HB27_TESTS_LINE_INFO
       "Compile the tests' own code with line tables only (-g1), enough for backtraces" ON)
option(HB27_PCH "Precompile the standard library's, Qt's and GoogleTest's headers" ON)
option(HB27_UNITY_BUILD "Compile the files of each library a few at a time (unity build)" ON)

set(HB27_PCH_STD <algorithm> <array> <atomic> <chrono> <cstdint> <cstdio> <cstdlib> <cstring>
    <deque> <filesystem> <fstream> <functional> <map> <memory> <mutex> <optional> <set>
    <stdexcept> <string> <string_view> <thread> <vector>)
# Qt's headers most files include (Qt's whole modules would make a header three times the size,
# slower to make and to load); Qt Test is left out, as what it brings depends on the modules a
# target links.
set(HB27_PCH_QT_CORE <QCoreApplication> <QDateTime> <QDir> <QFile> <QFileInfo> <QJsonArray>
    <QJsonDocument> <QJsonObject> <QList> <QRegularExpression> <QSaveFile> <QString> <QStringList>
    <QTemporaryDir> <QTextStream> <QTimer>)
set(HB27_PCH_QT_WIDGETS ${HB27_PCH_QT_CORE} <QApplication> <QCheckBox> <QComboBox> <QDialog>
    <QGridLayout> <QGroupBox> <QHBoxLayout> <QHeaderView> <QLabel> <QLineEdit> <QPushButton>
    <QShowEvent> <QSpinBox> <QTimeEdit> <QTreeWidget> <QVBoxLayout> <QWidget>)
set(HB27_PCH_GTEST <gtest/gtest.h>)

# The targets of a folder and of the folders below it.
function(hb27_targets_below dir out)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(sub IN LISTS subdirs)
        hb27_targets_below(${sub} more)
        list(APPEND targets ${more})
    endforeach()
    set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Every target whose headers and flags a target is compiled with: what it links, and what these
# pass on (names only; what they pass on for linking alone, $<LINK_ONLY:...>, is left out).
function(hb27_link_closure target out)
    set(seen)
    set(todo ${target})
    while(todo)
        list(POP_FRONT todo t)
        if(t IN_LIST seen)
            continue()
        endif()
        list(APPEND seen ${t})
        get_target_property(type ${t} TYPE)
        set(links)
        if(t STREQUAL target)  # its own links, private ones too; of the others what they pass on
            get_target_property(direct ${t} LINK_LIBRARIES)
            if(direct)
                list(APPEND links ${direct})
            endif()
        endif()
        get_target_property(iface ${t} INTERFACE_LINK_LIBRARIES)
        if(iface)
            list(APPEND links ${iface})
        endif()
        foreach(l IN LISTS links)
            if(NOT TARGET "${l}")
                continue()  # a file, a flag, or for linking alone ($<LINK_ONLY:...>)
            endif()
            get_property(alias TARGET ${l} PROPERTY ALIASED_TARGET)
            if(alias)
                set(l ${alias})
            endif()
            list(APPEND todo ${l})
        endforeach()
    endwhile()
    set(${out} ${seen} PARENT_SCOPE)
endfunction()

# The kind of a target for its precompiled header: widgets, core or plain, "_gtest" added.
function(hb27_pch_kind target out)
    hb27_link_closure(${target} closure)
    set(kind plain)
    foreach(qt Qt6::Core Qt6::Widgets)
        get_property(real TARGET ${qt} PROPERTY ALIASED_TARGET)
        if(${qt} IN_LIST closure OR (real AND real IN_LIST closure))
            string(REGEX REPLACE "^Qt6::" "" kind ${qt})
            string(TOLOWER ${kind} kind)
        endif()
    endforeach()
    foreach(gtest GTest::gtest GTest::GTest)
        if(TARGET ${gtest})
            get_property(real TARGET ${gtest} PROPERTY ALIASED_TARGET)
            if(${gtest} IN_LIST closure OR (real AND real IN_LIST closure))
                set(kind ${kind}_gtest)
                break()
            endif()
        endif()
    endforeach()
    # Qt makes its users position-independent: -fPIE for a program, -fPIC for a library, and a
    # precompiled header serves only files compiled with the same one.
    get_target_property(type ${target} TYPE)
    if(NOT kind MATCHES "^plain" AND type STREQUAL "EXECUTABLE")
        set(kind ${kind}_program)
    endif()
    set(${out} ${kind} PARENT_SCOPE)
endfunction()

# The target that makes the precompiled header of a kind: an empty file compiled with the flags
# of that kind's targets.
function(hb27_pch_maker kind out)
    set(maker hb27_pch_${kind})
    if(NOT TARGET ${maker})
        set(source ${PROJECT_BINARY_DIR}/pch/${maker}.cpp)
        if(kind MATCHES "_program$")
            file(CONFIGURE OUTPUT ${source} CONTENT "int main() { return 0; }\n")
            add_executable(${maker} ${source})
        else()
            file(CONFIGURE OUTPUT ${source} CONTENT "// The precompiled headers of ${kind}.\n")
            add_library(${maker} OBJECT ${source})
        endif()
        set(headers ${HB27_PCH_STD})
        if(kind MATCHES "^widgets")
            target_link_libraries(${maker} PRIVATE Qt6::Widgets)
            list(APPEND headers ${HB27_PCH_QT_WIDGETS})
        elseif(kind MATCHES "^core")
            target_link_libraries(${maker} PRIVATE Qt6::Core)
            list(APPEND headers ${HB27_PCH_QT_CORE})
        endif()
        if(kind MATCHES "_gtest")
            target_link_libraries(${maker} PRIVATE GTest::gtest)
            if(HB27_TESTS_LINE_INFO)
                target_compile_options(${maker} PRIVATE -g1)
            endif()
            list(APPEND headers ${HB27_PCH_GTEST})
        endif()
        target_precompile_headers(${maker} PRIVATE ${headers})
        set_target_properties(${maker} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
    endif()
    set(${out} ${maker} PARENT_SCOPE)
endfunction()

# Files whose own helpers (in an anonymous namespace) bear the names of another file's of their
# library: compiled alone.
set(HB27_UNITY_ALONE sim/PanelFile.cpp live/LiveValuesRows.cpp monitor/Monitor.cpp cli/OptionTable.cpp)

# A library compiled a few files at a time. A file that includes the kernel's own headers
# (<asm/termbits.h>: the serial line's arbitrary speeds) is compiled alone, as these clash with the
# C library's (<termios.h>) in one unit.
function(hb27_unity_build target)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON)
    get_target_property(sources ${target} SOURCES)
    get_target_property(dir ${target} SOURCE_DIR)
    foreach(source IN LISTS sources)
        cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${dir})
        if(source MATCHES "\\.cpp$" AND EXISTS ${source})
            file(STRINGS ${source} kernel_headers REGEX "^#include <asm/")
            file(RELATIVE_PATH name ${PROJECT_SOURCE_DIR} ${source})
            if(kernel_headers OR name IN_LIST HB27_UNITY_ALONE)
                set_source_files_properties(${source} TARGET_DIRECTORY ${target}
                                            PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
            endif()
        endif()
    endforeach()
endfunction()

function(hb27_speed_up_build)
    hb27_targets_below(${PROJECT_SOURCE_DIR} targets)
    set(kinds)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        # Qt's own (resources) and the header makers are left as they are.
        if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|OBJECT_LIBRARY)$"
           OR target MATCHES "^hb27_pch_|_resources_[0-9]+$")
            continue()
        endif()
        if(HB27_UNITY_BUILD AND type STREQUAL "STATIC_LIBRARY")
            hb27_unity_build(${target})
        endif()
        hb27_pch_kind(${target} kind)
        if(HB27_TESTS_LINE_INFO AND kind MATCHES "_gtest")
            target_compile_options(${target} PRIVATE -g1)
        endif()
        list(APPEND kinds ${kind})
        list(APPEND targets_of_${kind} ${target})
    endforeach()
    if(NOT HB27_PCH)
        return()
    endif()
    # A kind of one or two targets keeps to the headers themselves: making its precompiled header
    # would cost what it saves.
    list(REMOVE_DUPLICATES kinds)
    foreach(kind IN LISTS kinds)
        list(LENGTH targets_of_${kind} count)
        if(count LESS 3)
            continue()
        endif()
        hb27_pch_maker(${kind} maker)
        foreach(target IN LISTS targets_of_${kind})
            target_precompile_headers(${target} REUSE_FROM ${maker})
        endforeach()
        message(VERBOSE "Precompiled headers of ${kind}: ${targets_of_${kind}}")
    endforeach()
endfunction()

if(HB27_LLD)
    find_program(HB27_LD_LLD ld.lld)
    if(HB27_LD_LLD)
        add_link_options(-fuse-ld=lld)
    else()
        message(STATUS "lld not found (scripts/deps.sh installs it): linking with the default linker")
    endif()
endif()
