IF OBJECT_ID('V4') IS NULL
  BEGIN 
    EXEC( 'CREATE VIEW V4
             
            AS 
            SELECT K1, ''x'' AS T FROM KVTEST '
        )
  END 
