-- The demo station's configuration database, loaded into SETUP/Config.db
-- (the station's copy) and into the simulator's SETUP share (the server's
-- copy) before the client starts: every client table and the change
-- markers, with the rows of client 101 (the server's own machine), screen 1.
CREATE TABLE IF NOT EXISTS "CL_Mimics" (
  "ClientID" SMALLINT NOT NULL DEFAULT 0, "ClientIndex" TINYINT NOT NULL DEFAULT 0,
  "Number" INTEGER NOT NULL DEFAULT 0, "MimicNumber" INTEGER NOT NULL DEFAULT 0,
  "AllowControl" BOOLEAN NOT NULL DEFAULT 0, "Level" SMALLINT NOT NULL DEFAULT 0,
  "LockChannel" INTEGER NOT NULL DEFAULT 0);
DELETE FROM "CL_Mimics" WHERE ClientID = 101 AND ClientIndex = 1;
INSERT INTO "CL_Mimics" VALUES
  (101, 1, 1, 1, 1, 100, 0),
  (101, 1, 2, 2, 1, 100, 0),
  (101, 1, 3, 3, 1, 100, 0),
  (101, 1, 4, 4, 1, 100, 0),
  (101, 1, 5, 5, 1, 100, 0),
  (101, 1, 6, 6, 1, 100, 0),
  (101, 1, 7, 7, 1, 100, 0),
  (101, 1, 8, 8, 1, 100, 0),
  (101, 1, 9, 9, 1, 100, 0),
  (101, 1, 10, 10, 1, 100, 0),
  (101, 1, 11, 11, 1, 100, 0),
  (101, 1, 12, 12, 1, 100, 0),
  (101, 1, 13, 13, 1, 100, 0),
  (101, 1, 14, 14, 1, 100, 0),
  (101, 1, 15, 15, 1, 100, 0),
  (101, 1, 16, 16, 1, 100, 0),
  (101, 1, 17, 18, 1, 100, 0),
  (101, 1, 18, 19, 1, 2, 2004),
  (101, 1, 19, 20, 1, 100, 0),
  (101, 1, 20, 21, 1, 100, 0),
  (101, 1, 21, 17, 1, 100, 0),
  (101, 1, 22, 23, 1, 100, 0),
  (101, 1, 23, 22, 1, 100, 0),
  (101, 1, 24, 24, 1, 100, 0),
  (101, 1, 25, 25, 1, 100, 0);

-- The four groups of the demo's server, shown and acknowledged at any
-- watch (3).
CREATE TABLE IF NOT EXISTS "CL_Groups" (
  "ClientID" SMALLINT NOT NULL DEFAULT 0, "ClientIndex" TINYINT NOT NULL DEFAULT 0,
  "Number" INTEGER NOT NULL DEFAULT 0, "GroupNumber" INTEGER NOT NULL DEFAULT 0,
  "ShowGroup" SMALLINT NOT NULL DEFAULT 0, "AddGroupToDemandLog" BOOLEAN NOT NULL DEFAULT 0,
  "ShowGroupChannel" INTEGER NOT NULL DEFAULT 0, "AckGroup" SMALLINT NOT NULL DEFAULT 0,
  "AckGroupChannel" INTEGER NOT NULL DEFAULT 0);
DELETE FROM "CL_Groups" WHERE ClientID = 101 AND ClientIndex = 1;
INSERT INTO "CL_Groups" VALUES
  (101, 1, 1, 1, 3, 1, 0, 3, 0),
  (101, 1, 2, 2, 3, 1, 0, 3, 0),
  (101, 1, 3, 3, 3, 1, 0, 3, 0),
  (101, 1, 4, 4, 3, 1, 0, 3, 0);

-- The first two buttons of the status bar open process pages; while one is
-- the current button, Page Up and Page Down step through its pages (ten at
-- most a button, numbered from 1). The third shows two group pages and a
-- process page; the fourth's macro is operator action 8, a press of the
-- first.
CREATE TABLE IF NOT EXISTS "CL_ButtonDescriptions" (
  "ClientID" SMALLINT NOT NULL DEFAULT 0, "ClientIndex" TINYINT NOT NULL DEFAULT 0,
  "ButtonID" SMALLINT NOT NULL DEFAULT 0, "Description" VARCHAR(255) NOT NULL DEFAULT '',
  "Description_Alt" VARCHAR(255) NOT NULL DEFAULT '');
CREATE TABLE IF NOT EXISTS "CL_ButtonFunctions" (
  "ClientID" SMALLINT NOT NULL DEFAULT 0, "ClientIndex" TINYINT NOT NULL DEFAULT 0,
  "ButtonID" SMALLINT NOT NULL DEFAULT 0, "FunctionNr" SMALLINT NOT NULL DEFAULT 0,
  "Function" SMALLINT NOT NULL DEFAULT 0, "FunctionData" INTEGER NOT NULL DEFAULT 0,
  "FunctionParameters" VARCHAR(255) NOT NULL DEFAULT '');
DELETE FROM "CL_ButtonDescriptions" WHERE ClientID = 101 AND ClientIndex = 1;
DELETE FROM "CL_ButtonFunctions" WHERE ClientID = 101 AND ClientIndex = 1;
INSERT INTO "CL_ButtonDescriptions" VALUES
  (101, 1, 1, 'Pages', 'Pagina''s'),
  (101, 1, 2, 'Station', 'Station'),
  (101, 1, 3, 'Groups', 'Groepen'),
  (101, 1, 4, 'Pages again', 'Weer pagina''s');
INSERT INTO "CL_ButtonFunctions" VALUES
  (101, 1, 1, 1, 2, 1, ''),
  (101, 1, 1, 2, 2, 2, ''),
  (101, 1, 1, 3, 2, 3, ''),
  (101, 1, 1, 4, 2, 4, ''),
  (101, 1, 1, 5, 2, 5, ''),
  (101, 1, 1, 6, 2, 6, ''),
  (101, 1, 1, 7, 2, 7, ''),
  (101, 1, 1, 8, 2, 8, ''),
  (101, 1, 1, 9, 2, 9, ''),
  (101, 1, 1, 10, 2, 10, ''),
  (101, 1, 2, 1, 2, 10, ''),
  (101, 1, 2, 2, 2, 11, ''),
  (101, 1, 2, 3, 2, 12, ''),
  (101, 1, 2, 4, 2, 13, ''),
  (101, 1, 2, 5, 2, 14, ''),
  (101, 1, 2, 6, 2, 15, ''),
  (101, 1, 2, 7, 2, 16, ''),
  (101, 1, 2, 8, 2, 21, ''),
  (101, 1, 2, 9, 2, 23, ''),
  (101, 1, 2, 10, 2, 22, ''),
  (101, 1, 3, 1, 1, 1, ''),
  (101, 1, 3, 2, 1, 2, ''),
  (101, 1, 3, 3, 2, 3, ''),
  (101, 1, 4, 1, 11, 1, 'Action=8;');

-- Function keys: Ctrl+F5 shows mimic 2 (the show-mimic function, 2).
CREATE TABLE IF NOT EXISTS "CL_KeyAssign" (
  "ClientID" SMALLINT NOT NULL DEFAULT 0, "ClientIndex" TINYINT NOT NULL DEFAULT 0,
  "KeyCode" INTEGER NOT NULL DEFAULT 0, "FunctionCode" INTEGER NOT NULL DEFAULT 0,
  "Parameters" VARCHAR(255) NOT NULL DEFAULT '');
DELETE FROM "CL_KeyAssign" WHERE ClientID = 101 AND ClientIndex = 1;
INSERT INTO "CL_KeyAssign" VALUES
  (101, 1, 131188, 2, 'MimicNumber=2;');

-- The dimming colour table (empty: dimming by the colour table is off) and
-- the colour schemes, which the client only checks for.
CREATE TABLE IF NOT EXISTS "CL_ColorTable" (
  "ClientID" SMALLINT NOT NULL DEFAULT 0, "ClientIndex" TINYINT NOT NULL DEFAULT 0,
  "ColorNumber1" INTEGER NOT NULL DEFAULT 0, "ColorNumber2" INTEGER NOT NULL DEFAULT 0,
  "ColorNumber3" INTEGER NOT NULL DEFAULT 0, "ColorNumber4" INTEGER NOT NULL DEFAULT 0,
  "ColorNumber5" INTEGER NOT NULL DEFAULT 0, "ColorNumber6" INTEGER NOT NULL DEFAULT 0,
  "ColorNumber7" INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS "CL_ColorSchemas" (
  "ClientID" SMALLINT NOT NULL DEFAULT 0, "ClientIndex" TINYINT NOT NULL DEFAULT 0);

-- The installation's change markers, which the client adds after an edit.
CREATE TABLE IF NOT EXISTS "Changes" (
  "Type" INTEGER NOT NULL DEFAULT 0, "Number" INTEGER NOT NULL DEFAULT 0,
  "LinkNumber" INTEGER NOT NULL DEFAULT 0, "JyxunitNumber" INTEGER NOT NULL DEFAULT 0,
  "BoardNumber" INTEGER NOT NULL DEFAULT 0, "TypeNumber" INTEGER NOT NULL DEFAULT 0);
