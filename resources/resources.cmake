# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Platterwise developers
# The program's own pictures, rendered from their hand-drawn SVG sources at build time with
# rsvg-convert, and the desktop files. Included from src/CMakeLists.txt, so that the rendered icons can be
# compiled into pw_app's Qt resources (a custom command's outputs feed targets of the same folder).
#   - the application icon: the window icon (Qt resource) and the hicolor theme icons that are installed;
#   - the command icons: the fallback when the desktop's icon theme has no icon of that name, each also
#     drawn for dark colours (commands-dark/: its dark inks made light, icons/dark_inks.sed).
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
set(PW_APP_ID org.platterwise.Platterwise)
# The AppStream component id, in lower case; the desktop entry and the icons keep PW_APP_ID, which
# launchers, file associations and pinned programs of installed users refer to.
set(PW_COMPONENT_ID org.platterwise.platterwise)
set(PW_RESOURCES_DIR ${CMAKE_SOURCE_DIR}/resources)
set(PW_ICON_SIZES 16 24 32 48 64 128 256)
set(PW_RENDER_DIR ${CMAKE_CURRENT_BINARY_DIR}/rendered_icons)

# pw_render_svg(SVG OUT SIZE): one PNG of SIZE x SIZE pixels.
function(pw_render_svg svg out size)
  get_filename_component(dir ${out} DIRECTORY)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o ${out} ${svg}
    DEPENDS ${svg} VERBATIM)
endfunction()

set(PW_RESOURCE_FILES)
set(app_svg ${PW_RESOURCES_DIR}/icons/${PW_APP_ID}.svg)
foreach(size IN LISTS PW_ICON_SIZES)
  set(png ${PW_RENDER_DIR}/app/${size}/${PW_APP_ID}.png)
  pw_render_svg(${app_svg} ${png} ${size})
  list(APPEND PW_RESOURCE_FILES ${png})
  install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${app_svg} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

file(GLOB command_svgs CONFIGURE_DEPENDS ${PW_RESOURCES_DIR}/icons/commands/*.svg)
set(dark_inks ${PW_RESOURCES_DIR}/icons/dark_inks.sed)
foreach(svg IN LISTS command_svgs)
  get_filename_component(name ${svg} NAME_WE)
  pw_render_svg(${svg} ${PW_RENDER_DIR}/commands/${name}.png 16)
  pw_render_svg(${svg} ${PW_RENDER_DIR}/commands/${name}@2x.png 32)
  list(APPEND PW_RESOURCE_FILES ${PW_RENDER_DIR}/commands/${name}.png ${PW_RENDER_DIR}/commands/${name}@2x.png)
  set(dark_svg ${CMAKE_CURRENT_BINARY_DIR}/dark_icons/${name}.svg)
  add_custom_command(OUTPUT ${dark_svg}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/dark_icons
    COMMAND sed -f ${dark_inks} ${svg} > ${dark_svg}
    DEPENDS ${svg} ${dark_inks})
  pw_render_svg(${dark_svg} ${PW_RENDER_DIR}/commands-dark/${name}.png 16)
  pw_render_svg(${dark_svg} ${PW_RENDER_DIR}/commands-dark/${name}@2x.png 32)
  list(APPEND PW_RESOURCE_FILES ${PW_RENDER_DIR}/commands-dark/${name}.png
       ${PW_RENDER_DIR}/commands-dark/${name}@2x.png)
endforeach()

qt_add_resources(pw_app pw_icons PREFIX /icons BASE ${PW_RENDER_DIR} FILES ${PW_RESOURCE_FILES})

install(FILES ${PW_RESOURCES_DIR}/${PW_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PW_RESOURCES_DIR}/${PW_COMPONENT_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${PW_RESOURCES_DIR}/${PW_APP_ID}.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
