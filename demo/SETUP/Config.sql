-- The demo station's page cycle, loaded into SETUP/Config.db before the
-- client starts: client 101 (the server's own machine), screen 1. The
-- client adds its other tables with their columns.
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
  (101, 1, 11, 11, 1, 100, 0);
