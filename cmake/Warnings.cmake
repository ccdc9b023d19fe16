# SPDX-License-Identifier: GPL-2.0-or-later
add_compile_options(-Wall -Wextra)
if(ENABLE_WERROR)
  add_compile_options(-Werror)
endif()
if(ENABLE_FUZZING)
  # Every library is instrumented for the fuzzer's coverage; the targets link its main.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
elseif(ENABLE_SANITIZERS)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
