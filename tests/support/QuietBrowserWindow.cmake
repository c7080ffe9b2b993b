# The add-on's browser window without a control (QuietBrowserWindow.hpp) for the tests, fuzz
# targets and benchmarks that call the page functions. Included from the top level: the fuzz
# targets are also built without the tests, which leave this folder out.
add_library(quiet_browser_window INTERFACE)
target_include_directories(quiet_browser_window INTERFACE "${CMAKE_CURRENT_LIST_DIR}")
target_link_libraries(quiet_browser_window INTERFACE window_controller)
