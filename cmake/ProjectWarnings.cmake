# Warnings as errors for the project's own targets; third-party headers come in as SYSTEM.
function(corvanta_warnings target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wshadow -Woverloaded-virtual -Wformat=2 -Werror)
endfunction()
