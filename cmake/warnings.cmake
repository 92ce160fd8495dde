# Every target of the project links rokal_options: one place for warnings and Qt definitions.
add_library(rokal_options INTERFACE)
target_compile_options(rokal_options INTERFACE
  -Wall -Wextra -Wpedantic -Wold-style-cast -Wnon-virtual-dtor)
# CI builds with ROKAL_WERROR on, so a warning fails the build instead of scrolling past.
if(ROKAL_WERROR)
  target_compile_options(rokal_options INTERFACE -Werror)
endif()
target_compile_definitions(rokal_options INTERFACE
  QT_NO_KEYWORDS
  QT_NO_FOREACH)
# Any report of undefined behaviour ends the program, so a test or a fuzzer cannot pass over it.
if(ROKAL_SANITIZE OR ROKAL_FUZZ)
  target_compile_options(rokal_options INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(rokal_options INTERFACE -fsanitize=address,undefined -fno-sanitize-recover=all)
endif()
if(ROKAL_FUZZ)
  target_compile_options(rokal_options INTERFACE -fsanitize=fuzzer-no-link)
endif()
