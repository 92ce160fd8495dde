# cmake -DEXECUTABLE=<file> -P check-no-gui.cmake: fails when the executable needs Qt's GUI or
# widget libraries, directly or through another library, so a program meant to run without a
# display is known to do so from its build.
file(GET_RUNTIME_DEPENDENCIES EXECUTABLES "${EXECUTABLE}" RESOLVED_DEPENDENCIES_VAR resolved
     UNRESOLVED_DEPENDENCIES_VAR unresolved)
foreach(library IN LISTS resolved unresolved)
  if(library MATCHES "Qt6(Gui|Widgets)")
    message(FATAL_ERROR "${EXECUTABLE} needs ${library}: it must link the core library only")
  endif()
endforeach()
