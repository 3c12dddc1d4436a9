# Precompiled Qt headers. Most of a translation unit's time goes into the Qt
# headers, so every target compiles them once per set of Qt modules it builds
# against: a precompiled header is taken only where the compiler sees the same
# macros, and the QT_<module>_LIB macros follow the modules a target links.
#
# px920_precompile_qt() runs once all targets exist. It walks each target's link
# libraries to find its Qt modules, makes one holder target per set
# (px920_pch_<modules>) that precompiles the headers listed below for those
# modules, and lets every target of the set reuse it. A set with fewer than
# PX920_PCH_MIN sources is left as it is (the header would not pay for itself),
# as are targets with compile definitions of their own.

option(PX920_PCH "Precompile the Qt headers" ON)
set(PX920_PCH_MIN 8)

# The headers each module brings, as the sources include them most.
set(PX920_PCH_Core
    <QByteArray> <QString> <QStringList> <QList> <QVector> <QMap> <QHash> <QSet>
    <QObject> <QPointer> <QTimer> <QElapsedTimer> <QDeadlineTimer> <QtEndian> <QtGlobal>
    <QThread> <QMutex> <QWaitCondition> <QSemaphore> <QFile> <QDir> <QDateTime>
    <QRegularExpression> <QCoreApplication> <QVariant> <QDebug> <QSettings>
    <QRandomGenerator> <QtMath>)
set(PX920_PCH_Network <QTcpSocket> <QUdpSocket> <QHostAddress>)
set(PX920_PCH_Gui <QIcon> <QFont> <QFontMetrics> <QPainter> <QPixmap> <QColor> <QGuiApplication>
    <QScreen>)
set(PX920_PCH_Widgets
    <QWidget> <QApplication> <QLabel> <QLineEdit> <QPushButton> <QAbstractButton> <QSpinBox>
    <QDoubleSpinBox> <QAbstractSpinBox> <QComboBox> <QCheckBox> <QRadioButton> <QTabWidget>
    <QLayout> <QGridLayout> <QVBoxLayout> <QHBoxLayout> <QMdiArea> <QMdiSubWindow> <QFrame>
    <QGroupBox> <QAction> <QScrollBar> <QScrollArea> <QPlainTextEdit> <QDial> <QTreeWidget>
    <QTreeWidgetItem> <QStyle> <QStatusBar> <QProgressBar> <QSignalMapper> <QGraphicsScene>
    <QGraphicsSimpleTextItem>)
set(PX920_PCH_Test <QtTest> <QSignalSpy>)
set(PX920_PCH_MODULES Core Network Gui Widgets Test)

# Every target below dir, into the variable named out.
function(px920_pch_targets dir out)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(sub IN LISTS subdirs)
        px920_pch_targets(${sub} more)
        list(APPEND targets ${more})
    endforeach()
    set(${out} ${targets} PARENT_SCOPE)
endfunction()

# The Qt modules whose macros target sees: its own link libraries, then what
# they pass on (not what they link privately).
function(px920_pch_modules target out)
    set(modules)
    set(seen)
    get_target_property(queue ${target} LINK_LIBRARIES)
    if(NOT queue)
        set(queue)
    endif()
    while(queue)
        list(POP_FRONT queue item)
        if(item MATCHES "^\\$<LINK_ONLY:")
            continue()
        endif()
        # $<$<TARGET_EXISTS:x>:y> and the like: the library named last.
        if(item MATCHES "^\\$<.*:([A-Za-z0-9_:.+-]+)>+$")
            set(item ${CMAKE_MATCH_1})
        endif()
        if(NOT TARGET ${item} OR item IN_LIST seen)
            continue()
        endif()
        list(APPEND seen ${item})
        if(item MATCHES "^Qt5::(.+)$")
            list(APPEND modules ${CMAKE_MATCH_1})
        endif()
        get_target_property(type ${item} TYPE)
        if(type STREQUAL "INTERFACE_LIBRARY" OR type MATCHES "LIBRARY$")
            get_target_property(next ${item} INTERFACE_LINK_LIBRARIES)
            if(next)
                list(APPEND queue ${next})
            endif()
        endif()
    endwhile()
    set(known)
    foreach(module IN LISTS PX920_PCH_MODULES)
        if(module IN_LIST modules)
            list(APPEND known ${module})
        endif()
    endforeach()
    set(${out} ${known} PARENT_SCOPE)
endfunction()

function(px920_precompile_qt)
    if(NOT PX920_PCH)
        return()
    endif()
    px920_pch_targets(${CMAKE_SOURCE_DIR} targets)
    set(keys)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        get_target_property(imported ${target} IMPORTED)
        if(imported OR NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|OBJECT_LIBRARY)$")
            continue()
        endif()
        # Its own macros would not match the holder's.
        get_target_property(defines ${target} COMPILE_DEFINITIONS)
        if(defines)
            message(STATUS "${target} compiles without the precompiled Qt headers: "
                "it has compile definitions of its own (${defines})")
            continue()
        endif()
        px920_pch_modules(${target} modules)
        if(NOT modules)
            continue()
        endif()
        string(REPLACE ";" "_" key "${modules}")
        get_target_property(sources ${target} SOURCES)
        list(FILTER sources INCLUDE REGEX "\\.cpp$")
        list(LENGTH sources count)
        if(NOT key IN_LIST keys)
            list(APPEND keys ${key})
            set(count_${key} 0)
            set(modules_${key} ${modules})
            set(members_${key})
        endif()
        math(EXPR count_${key} "${count_${key}} + ${count}")
        list(APPEND members_${key} ${target})
    endforeach()

    foreach(key IN LISTS keys)
        if(count_${key} LESS PX920_PCH_MIN)
            continue()
        endif()
        set(holder px920_pch_${key})
        set(headers)
        set(libraries)
        foreach(module IN LISTS modules_${key})
            list(APPEND headers ${PX920_PCH_${module}})
            list(APPEND libraries Qt5::${module})
        endforeach()
        add_library(${holder} STATIC ${CMAKE_SOURCE_DIR}/cmake/pchholder.cpp)
        set_target_properties(${holder} PROPERTIES AUTOMOC OFF AUTORCC OFF)
        target_link_libraries(${holder} PRIVATE ${libraries})
        target_precompile_headers(${holder} PRIVATE ${headers})
        foreach(target IN LISTS members_${key})
            set_target_properties(${target} PROPERTIES PRECOMPILE_HEADERS_REUSE_FROM ${holder})
            # A program's own moc file holds nothing but a comment when its
            # classes are moc'ed where they stand: the header costs it more
            # than it saves.
            get_target_property(type ${target} TYPE)
            get_target_property(automoc ${target} AUTOMOC)
            if(type STREQUAL "EXECUTABLE" AND automoc)
                get_target_property(bin ${target} BINARY_DIR)
                set_source_files_properties(${bin}/${target}_autogen/mocs_compilation.cpp
                    TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
            endif()
        endforeach()
    endforeach()
endfunction()
