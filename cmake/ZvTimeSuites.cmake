# The unit tests run with TZ=UTC (scripts/test.sh); the suites that read,
# convert or show a time run once more in each of these zones, which a time
# converted twice or not at all does not pass: daylight saving with a
# whole-hour offset east of UTC, and offsets of parts of an hour west (with
# daylight saving) and east. A suite that holds a table over zones sets them
# itself and is not listed. A new suite that reads, converts or shows a time
# joins the list (GoogleTest suite names, "Instance/Suite" for a
# parameterised one). ZvTestSuites.cmake runs them in runs of their own and
# registers each run again as "<run>@<zone>", labelled "zone" and "zone:<zone>".
set(ZV_TIME_ZONE_RUNS Europe/Berlin America/St_Johns Asia/Kathmandu)
set(ZV_TIME_SUITES
  AlarmHistoryListFilters AlarmHistoryListTest AppFrameTimerServicesLanguageTest AppFrameTimerServicesTest
  AppShellStateStartedTest AppShellStateTest BarsStateTest BarsTest CMOClientEditorInterface
  CMOClientEditorInterfaceTest CNMEA_inReplayLogHandlerPathTest CNMEA_inReplayLogHandlerTest CTimeZoneConversion
  CTimeZoneTest CZentavialAppTest ChannelBindingPageFileTest ChannelCollectorTest ChannelXXXListCells
  ChannelXXXListColors ChannelXXXListColumnsTest ChartCsvExportTest ChatMessageListElementTest ChatMessageListTest
  CivilCalendar CommandsAndConfigurationTest DateTime/MaskTest DateTimeActionTest DateTimeConvertParamsTest
  DateTimeParseTest DateTimeTypesTest DemoValuesPageTest EasPanelListTest FatalErrorDetail FatalErrorExitCode
  FatalErrorLogPath FatalErrorReporterTest GroupLogTest GroupOverviewListRange GroupOverviewListTest HostCommandsTest
  HostListReads HostListReadsTest HostTickEventsTest HostTimeValuesTest IoServerSimulatorTest LinuxTimeZoneSystem
  LogChartExport LogChartRegistrations LogChartTest MainFrameChannelPageTest MainFrameTest MimicOverviewListTest
  MiscellaneousBindingTest MiscellaneousPageTest OlderRotScaleTest OlderSystemBorderTest OlderTankTableTest
  OlderTimeDateTest OlderToolTipTest OperatorLogListCells OperatorLogListFilters OperatorLogListSimulatorTest
  OperatorLogListTest PDTraitsTest PanelsUsersAndServerInformationTest PrintTextsReplayTest PrintTextsTest ProgramClock
  ReplayNamesAndTimesTest RoleMethodsSweepTest RunChartDemoTest RunChartDrawingTest RunChartExport RunChartRunTest
  RunChartTest ServerCallWrappersTest ServerCallWrappersTimeShift ServerConnectionGrpcTest
  ShellLifecycleTest SnapshotTest StationDateFormatTest SyncTextLogFormat SyncTextLogTest TextPagesTest
  ThreadActivityOptionsTest ThreadActivityTableTest TimeConversionsLimitsTest TimeDrivenBindingTest TimeSyncTest
  TrendActionTest TrendAreaData TrendAreaDemoPage TrendAreaDialog TrendAreaFile TrendAreaFixedGroups
  TrendAreaGraphTest TrendAreaLogFile TrendAreaMemory TrendAreaPageTest TrendAreaTime TrendChartActionRegistrations
  TrendChartClockStepTest TrendChartTest TrendCollectionWorker TrendCsvFileSkipWidth TrendCsvTail TrendExportFileName TrendReaderOfHost ViewAreaTest
)
