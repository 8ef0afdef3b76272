-- as: reader MeshvaultUser
CREATE PROCEDURE dbo.P_MINE AS SELECT 1 AS A
