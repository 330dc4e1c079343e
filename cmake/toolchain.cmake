# Warnings are errors everywhere in the project.
add_compile_options(-Wall -Wextra -Wpedantic -Werror -Wno-missing-field-initializers)
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  # The SDK's implementation base offers GetDataBase beside interfaces that declare their own forms.
  add_compile_options(-Wno-overloaded-virtual -Wno-inconsistent-missing-override)
endif()
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options(-Wno-maybe-uninitialized -Wno-stringop-overflow -Wno-array-bounds)
endif()

find_program(MOLD_LINKER mold)
if(MOLD_LINKER AND NOT LUMAPAGE_FUZZ)
  add_link_options(-fuse-ld=mold)
endif()

if(LUMAPAGE_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

if(LUMAPAGE_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
