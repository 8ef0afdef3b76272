IF EXISTS (SELECT 1 FROM sysobjects WHERE id = object_id('dbo.IRRULE_K_1_6'))
DROP FUNCTION dbo.IRRULE_K_1_6
