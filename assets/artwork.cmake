# The artwork that the builds compile in, as paths below assets/.
# Written by make_artwork from its list (tools/artwork/artwork_files.h):
# run it again rather than editing this file.
set(ASHVEIL_QT_ARTWORK
  banner.bmp
  banner-150.png
  banner-200.png
  banner-300.png
  ashveil-16.png
  ashveil-32.png
  ashveil-48.png)
set(ASHVEIL_WIN32_ARTWORK
  icon-30001.bin
  icon-30002.bin
  icon-30003.bin
  icon-30004.bin
  icon-30005.bin
  icon-30006.bin
  icon-group.bin
  banner.bmp
  banner-150.png
  banner-200.png
  banner-300.png)
