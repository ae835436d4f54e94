# Debian's header-only JSON library for the browser build, seen through a folder of its own so that the rest of
# /usr/include (the desktop's C library headers) stays out of Emscripten's compiles.
if(NOT TARGET nlohmann_json::nlohmann_json)
    set(TAVIT_NLOHMANN_DIR "/usr/include/nlohmann" CACHE PATH "Folder of the JSON library's headers")
    set(nlohmann_include ${CMAKE_BINARY_DIR}/nlohmann_include)
    file(MAKE_DIRECTORY ${nlohmann_include})
    file(CREATE_LINK ${TAVIT_NLOHMANN_DIR} ${nlohmann_include}/nlohmann SYMBOLIC)
    add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
    set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${nlohmann_include}
                                                                  INTERFACE_SYSTEM_INCLUDE_DIRECTORIES ${nlohmann_include})
endif()
