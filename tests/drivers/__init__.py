# The drivers of the real program, shared by the real-window tests
# (tests/e2e), the web tests (tests/web), the wine tests (tests/windows) and
# the benchmark (bench):
#   waits        the log, the failure, the waits and the clean-ups
#   xsession     a private X server, window manager and session bus
#   xstate       where X input goes, for a failure's message
#   layouts      the screens' layouts as huruf-layouts prints them
#   soundserver  a private sound server and a recorder of what it plays
#   cdp          a headless Chromium driven over its DevTools protocol
#   game         the game in a real window: the desktop, the game, a drill,
#                the steps of a scenario, the runner; its screens' places
#   hearing      what a recording of the sound server holds of the game
#   webgame      the game in its web page: the site served, the page played
# A driver puts the folder above this one (tests/) on sys.path once and
# imports from here; nothing here reads the command line or starts anything
# when imported.
